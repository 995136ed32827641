#!/usr/bin/env bash
# Configures and builds the Release tree in build/: everything, or only the targets given.
# Arguments that start with -D go to the configure step (scripts/test.sh: -DGYREL_TESTS=ON, which
# adds the suites and benchmarks; the tree remembers it).
set -euo pipefail
cd "$(dirname "$0")/.."
defines=()
while (($#)) && [[ $1 == -D* ]]; do
  defines+=("$1")
  shift
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${defines[@]}"
if (($#)); then
  cmake --build build --target "$@"
else
  cmake --build build
fi
