#!/usr/bin/env bash
# Renders one sweep on one job, then RUNS times on two jobs, in BMP, PNG and smoothed PNG, and
# counts the pictures that differ from the one-job files by a single byte. Pictures rendered at
# once on several threads must be exactly the pictures rendered one after another.
#   scripts/parallel-render-check.sh [RUNS] [GYREL_RENDER]
set -euo pipefail
runs=${1:-200}
render=${2:-"$(cd "$(dirname "$0")/.." && pwd)/build/render/gyrel-render"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total=0
for variant in bmp png png-antialias; do
  options=(-q --gear1 30-50/10 --gear2 41,97 --format "${variant%%-*}")
  [[ $variant == *-antialias ]] && options+=(--antialias)
  "$render" "${options[@]}" -j 1 -o "$work/one" >/dev/null
  differ=0
  for ((run = 1; run <= runs; run++)); do
    rm -rf "$work/two"
    "$render" "${options[@]}" -j 2 -o "$work/two" >/dev/null
    for file in "$work"/one/*; do
      if ! cmp -s "$file" "$work/two/${file##*/}"; then
        differ=$((differ + 1))
        echo "$variant run $run: ${file##*/} differs" >&2
      fi
    done
  done
  echo "$variant: $runs runs on two jobs, $differ pictures differ"
  total=$((total + differ))
  rm -rf "$work/one" "$work/two"
done
((total == 0))
