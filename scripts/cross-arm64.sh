#!/usr/bin/env bash
# Cross-compiles the engine library alone for 64-bit Arm into build-arm64/, so that code only an
# x86-64 compiler accepts fails here too. Needs g++-aarch64-linux-gnu (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S engine -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake"
cmake --build build-arm64 --target gyrel_engine
