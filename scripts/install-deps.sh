#!/usr/bin/env bash
# Installs whatever Debian packages the build, the program and the tests need and are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config binutils g++-aarch64-linux-gnu
  clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev zlib1g-dev
  fontconfig fonts-ipafont-gothic fonts-liberation2 fonts-urw-base35
  cups cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf poppler-utils
  xvfb xauth
  dpkg-dev fakeroot file man-db help2man lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
