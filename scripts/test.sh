#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite on the Release build,
# then the engine suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGYREL_SANITIZE=ON -DGYREL_ENGINE_ONLY=ON
cmake --build build-san
(cd build-san && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L engine --output-on-failure --timeout 600)

(cd build && ctest --output-on-failure --timeout 600 -j2)
