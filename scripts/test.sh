#!/usr/bin/env bash
# Installs what building, running and the tests need and is missing, builds, and runs every test
# twice: under AddressSanitizer and UndefinedBehaviorSanitizer, then on the Release build the
# program ships as; then builds, checks, installs and removes the Debian package from that build;
# last, fuzzes. First, two quick checks that the engine does not need x86-64: it cross-compiles for
# arm64, and its suites pass without the vector kernels.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

scripts/cross-arm64.sh
cmake -S . -B build-scalar -G Ninja -DCMAKE_BUILD_TYPE=Release -DGYREL_VECTOR_KERNELS=OFF -DGYREL_TESTS=ON
cmake --build build-scalar --target gyrel_engine_suites
(cd build-scalar && ctest -L engine --no-tests=error --output-on-failure --timeout 600 -j2)

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYREL_SANITIZE=ON -DGYREL_TESTS=ON
cmake --build build-san
# Qt keeps a few allocations to the end of the process on purpose; leaks are not what this
# run looks for.
(cd build-san && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600 -j2)

scripts/build.sh -DGYREL_TESTS=ON
(cd build && ctest --output-on-failure --timeout 600 -j2)

# The Debian package: built, checked, installed, run and removed again.
scripts/package-test.sh

# The fuzz targets, built with clang++, 20,000 inputs each.
scripts/fuzz.sh
