#!/usr/bin/env bash
# Fails when libkeprafin.so exports a symbol other than its entry points and
# the type information of the exception classes that cross the boundary, or
# when that type information is missing (a host catching kf::db::DatabaseError
# must match the library's own type, not only its name).
set -euo pipefail
lib="$1"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')
exceptions='N2kf5ErrorE|N2kf5AbortE|N2kf15ConversionErrorE|N2kf2db13DatabaseErrorE|N2kf2db7dialect11UnsupportedE|N2kf6boleto7EblErroE'
# libstdc++'s digit tables for integer formatting are unique symbols that
# libqpdf exports too; the dynamic linker unifies them, so the library's copy
# is exported beside the shared library's. They are no entry point. The same
# holds for the unique tag of std::make_shared and the type information of
# the shared-pointer bases it names.
unexpected=$(printf '%s\n' "$symbols" | grep -v -E '^(DBSync|LibExit|ex_[a-z0-9_]+)$' \
  | grep -v -E '^_ZZNSt8__detail18__to_chars_10_implI[a-z]EEvPcjT_E8__digits$' \
  | grep -v -E '^(_ZT[IS]St(11_Mutex_base|16_Sp_counted_base)ILN9__gnu_cxx12_Lock_policyE2EE|_ZTSSt19_Sp_make_shared_tag|_ZZNSt19_Sp_make_shared_tag5_S_tiEvE5__tag)$' \
  | grep -v -E "^_ZT[ISV](${exceptions})$" | grep -v -E '^_(init|fini|edata|end|_bss_start)$' || true)
for s in DBSync LibExit _ZTIN2kf5ErrorE _ZTIN2kf5AbortE _ZTIN2kf2db13DatabaseErrorE _ZTVN2kf2db13DatabaseErrorE; do
  # A here-string, not a pipe: grep -q stops reading at the first match, and
  # under pipefail the writer's broken pipe would fail the test.
  grep -qx "$s" <<<"$symbols" || { echo "missing exported symbol $s"; exit 1; }
done
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols:"
  printf '%s\n' "$unexpected" | head -50
  exit 1
fi
echo "exports: $(printf '%s\n' "$symbols" | grep -c -E '^(DBSync|LibExit|ex_)') entry points"
