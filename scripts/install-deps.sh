#!/usr/bin/env bash
# Installs the Debian packages that are missing, without recommended extras: by default what
# building Gyrel and running it need (scripts/run.sh); with --tests also what the tests need
# (scripts/test.sh).
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [--tests]" >&2
  exit 2
}

# Building and running. Configuring looks for help2man too, because the default build makes the
# manual pages; pkg-config is what Qt's CMake files ask about xkbcommon. `file` lets CPack work out
# the package's dependencies (the README's Install). The fonts are the window's and the legend's
# faces (platform/fonts.cpp), the same ones the package depends on.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev zlib1g-dev help2man file
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  fontconfig fonts-ipafont-gothic fonts-liberation2 fonts-urw-base35
  libhersheyfont-dev hershey-fonts-data
)

# The tests: GoogleTest; the arm64 cross build; the fuzz targets (clang++ with libFuzzer and the
# sanitizer runtimes); readelf for the version record; the print suites' private CUPS scheduler, its PDF
# printer and the tools that read what it printed; the package's checks (scripts/package-test.sh);
# the programs that read plot files (HPGL, SVG layers, PDF pages and groups, LinuxCNC's rs274 for
# G-code); ffprobe, ffmpeg and
# libwebp's decoder, which read the animations back; Xvfb, for screenshots of the real window
# (scripts/screenshot.sh); GNU time, which measures the crafted inputs' peak memory
# (scripts/crafted-inputs.sh).
test_packages=(
  libgtest-dev
  g++-aarch64-linux-gnu
  clang libclang-rt-14-dev
  binutils
  cups cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf poppler-utils
  man-db lintian desktop-file-utils appstream
  hp2xx inkscape qpdf linuxcnc-uspace
  ffmpeg libwebp-dev
  xvfb xauth time
)

case "$*" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) usage ;;
esac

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
