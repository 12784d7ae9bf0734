#!/usr/bin/env bash
# Fails when libkeprafin.so exports a symbol other than its entry points and
# the type information of the exception classes that cross the boundary.
set -euo pipefail
lib="$1"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')
unexpected=$(printf '%s\n' "$symbols" | grep -v -E '^(DBSync|LibExit|ex_[a-z0-9_]+)$' \
  | grep -v -E '^_ZT[ISV]N2kf' | grep -v -E '^_(init|fini|edata|end|_bss_start)$' || true)
for s in DBSync LibExit; do
  printf '%s\n' "$symbols" | grep -qx "$s" || { echo "missing entry point $s"; exit 1; }
done
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols:"
  printf '%s\n' "$unexpected" | head -50
  exit 1
fi
echo "exports: $(printf '%s\n' "$symbols" | grep -c -E '^(DBSync|LibExit|ex_)') entry points"
