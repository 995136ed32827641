#!/usr/bin/env bash
# Configures and builds the Release tree in build/: everything, or only the targets given.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if (($#)); then
  cmake --build build --target "$@"
else
  cmake --build build
fi
