#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: under AddressSanitizer and
# UndefinedBehaviorSanitizer, then on the Release build the program ships as.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYREL_SANITIZE=ON
cmake --build build-san
# Qt keeps a few allocations to the end of the process on purpose; leaks are not what this
# run looks for.
(cd build-san && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600 -j2)

scripts/build.sh
(cd build && ctest --output-on-failure --timeout 600 -j2)
