#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++ in build-fuzz/ and runs each one,
# starting from a scratch copy of its seed corpus (tests/fuzz/corpus/<target>/, which therefore
# never grows): 20,000 inputs each (the plot order's within five minutes), or with an argument that
# many seconds each. Prints every target's runs and the coverage it reached (libFuzzer's final cov:
# and ft:), and fails when a target finds anything (crash, broken property, leak, timeout, memory
# blow-up), keeping the input in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# > 1)) || { (($# == 1)) && ! [[ $1 =~ ^[1-9][0-9]*$ ]]; }; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi
if (($# == 1)); then
  limit=(-max_total_time="$1")
else
  limit=(-runs=20000)
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGYREL_FUZZ=ON
cmake --build build-fuzz --target gyrel_fuzz_targets

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build-fuzz/findings
logs=build-fuzz/fuzz-logs
mkdir -p "$logs"

failed=0
summary=()
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  mkdir -p "$scratch/$target" "$findings/$target"
  cp -r "tests/fuzz/corpus/$target/." "$scratch/$target/"
  log=$logs/$target.log
  status=0
  # Leaks are looked for after every input and at the end, except for what fontconfig keeps
  # for Qt's font database to the end of the process. No input may take more than 10 seconds,
  # 2 GB in all or half a gigabyte at once.
  started=$SECONDS
  # The plot order's search is the slowest target, a tenth of a second an input under the
  # sanitizers: its 20,000 inputs are bounded by five minutes too.
  bound=()
  if [[ $target == plot_order_fuzz && ${limit[0]} == -runs=* ]]; then bound=(-max_total_time=300); fi
  UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp \
    "build-fuzz/tests/fuzz/$target" "${limit[@]}" "${bound[@]}" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$findings/$target/" \
    "$scratch/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -a -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  line=$(printf '%-24s runs %-7s %-22s %4d s' "$target" "${runs:-?}" \
    "${coverage:-no coverage figures}" $((SECONDS - started)))
  if ((status != 0)); then
    failed=1
    line+="  FOUND A FAULT (exit status $status; log $log)"
    echo "== $target: fault found; the end of its log:" >&2
    tail -n 40 "$log" >&2
    ls -1 "$findings/$target" | sed "s|^|   kept: $findings/$target/|" >&2
  fi
  summary+=("$line")
done

printf '%s\n' "${summary[@]}"
exit "$failed"
