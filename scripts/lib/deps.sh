#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# some are missing. Sourced by scripts/test and scripts/demo.
kf_packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6sql6-psql qt6-serialport-dev
  libqpdf-dev libxlsxwriter-dev libgtest-dev libgmock-dev libpq-dev
  postgresql-15 postgresql-15-orafce
  poppler-utils unzip fontconfig fonts-liberation2 fonts-dejavu-core tzdata
  zbar-tools
  clang libclang-rt-14-dev
)

kf_install_deps() {
  local missing=()
  local p
  for p in "${kf_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # The server package must not start Debian's own cluster: the project runs a
  # private one.
  if [ ! -e /usr/sbin/policy-rc.d ] && [ -z "$sudo" ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    local rc=0
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || rc=$?
    rm -f /usr/sbin/policy-rc.d
    return $rc
  else
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
