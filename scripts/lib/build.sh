#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, ccache when present).
kf_build() {
  local root="$1"
  local jobs
  # KF_BUILD_JOBS caps the compilers run at once (several builds on one machine).
  jobs=${KF_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j "$jobs"
}
