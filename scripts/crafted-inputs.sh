#!/usr/bin/env bash
# Large designs within every reading limit, and options at their extremes, through gyrel-render:
# each must be refused within 0.25 s or finish within its budget. Writes the crafted designs into
# tests/crafted/ afresh (the same bytes every time), then runs each case once under /usr/bin/time
# and prints a table of exit status, wall time and peak memory, with the first line of stderr.
# The finished cases' times are also given as ratios to the baseline measured in the same run:
# the largest picture with hardly any curve, whose cost is three fifths of the paint budget; the
# goal is 2.5 or less for every picture accepted (the budget's share, with room for the estimate's
# error). Fails when a goal is missed.
#   scripts/crafted-inputs.sh [GYREL_RENDER]        (generate-only: scripts/crafted-inputs.sh -g)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
crafted=$root/tests/crafted

# One design text: a first line, then `layers - 1` '+' lines, each turned a little further.
#   design FILE LAYERS "FIELDS OF EVERY LAYER" "DESIGN FIELDS"
design() {
  local file=$1 layers=$2 fields=$3 design_fields=$4
  {
    printf 'Gyrel 1.9.1.0; %s; %s\n' "$fields" "$design_fields"
    for ((i = 1; i < layers; i++)); do
      printf '+ %s; turn=%d.%02d\n' "$fields" $((i * 36 / 100 % 360)) $((i * 36 % 100))
    done
  } >"$crafted/$file"
}

# 64 colours, #010101 to #404040.
colours=$(for ((c = 1; c <= 64; c++)); do printf '#%02x%02x%02x,' "$c" "$c" "$c"; done)
colours=${colours%,}

generate() {
  mkdir -p "$crafted"
  rm -f "$crafted"/*.gyrel
  local figure="g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real"
  design tiny-huge.gyrel 1 "$figure" "background=black; size=16384x16384"
  design layers1000-copies3-pen20-64colours-huge.gyrel 1000 \
    "$figure; copies=3; pen=20; colours=$colours" "background=black; size=16384x16384"
  design layers1000-copies3-pen5.gyrel 1000 "$figure; copies=3; pen=5" \
    "background=black; size=800x600"
  design layers1000-copies3-pen1.gyrel 1000 "$figure; copies=3" "background=black; size=800x600"
  design layers1000-huge.gyrel 1000 "$figure" "background=black; size=16384x16384"
  design layers200.gyrel 200 "$figure" "background=white; size=1600x1200"
  design finest-huge.gyrel 1 "g1=143; g2=144; hole=10; slow=100; step=1; side=in; movement=real" \
    "background=black; size=16384x16384"
}

generate
if [[ ${1:-} == -g ]]; then
  exit 0
fi
render=$(realpath "${1:-"$root/build/render/gyrel-render"}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | expected: refused or done | arguments (word-split; file names have no spaces)
cases=(
  "tiny design at 16384^2 (baseline)|done|--like $crafted/tiny-huge.gyrel -o out.png"
  "1,000 layers x 3 copies, pen 20, 64 colours, 16384^2|refused|--like $crafted/layers1000-copies3-pen20-64colours-huge.gyrel -o out.png"
  "the same at 800x600|refused|--like $crafted/layers1000-copies3-pen20-64colours-huge.gyrel --size 800x600 -o out.png"
  "1,000 layers x 3 copies, pen 5, 800x600|done|--like $crafted/layers1000-copies3-pen5.gyrel -o out.png"
  "1,000 layers x 3 copies, pen 1, 800x600|done|--like $crafted/layers1000-copies3-pen1.gyrel -o out.png"
  "1,000 layers at 16384^2|refused|--like $crafted/layers1000-huge.gyrel -o out.png"
  "finest curve (143/144, Slow 100) at 16384^2|done|--like $crafted/finest-huge.gyrel -o out.png"
  "pen 20, 3 copies at 16384^2|done|--size 16384x16384 --pen 20 --copies 3 -o out.png"
  "pen 20, 360 copies at 16384^2|refused|--size 16384x16384 --pen 20 --copies 360 -o out.png"
  "pen 20, 360 copies, smoothed, 800x600|refused|--pen 20 --copies 360 --antialias -o out.png"
  "pen 20, 30 copies, smoothed, 800x600|done|--pen 20 --copies 30 --antialias -o out.png"
  "30 copies at 16384^2|done|--size 16384x16384 --copies 30 -o out.png"
  "100 copies, PDF|done|--copies 100 -o out.pdf"
  "360 copies, PDF|refused|--copies 360 -o out.pdf"
  "64 colours, 360 copies, pen 20, 4096^2 BMP|refused|--size 4096x4096 --colours $colours --pen 20 --copies 360 -o out.bmp"
  "sweep of 18,225 gear pairs, pen 20, 360 copies, 16384^2|refused|--gear1 10-144 --gear2 10-144 --size 16384x16384 --pen 20 --copies 360 -o sweep/"
  "sweep of 2 over 200 layers, SVG|done|--like $crafted/layers200.gyrel --gear1 100,101 --format svg -j 2 -o svg/"
  "sweep of 2 over 1,000 layers x 3 copies, pen 5, PNG|done|--like $crafted/layers1000-copies3-pen5.gyrel --gear1 100,101 -j 2 -o png/"
  "1,000 layers x 3 copies, pen 20, 800x600 SVG|refused|--like $crafted/layers1000-copies3-pen20-64colours-huge.gyrel --size 800x600 -o out.svg"
)

printf '%-58s %-8s %6s %8s %9s  %s\n' case status seconds ratio "peak MB" "stderr"
failed=0
baseline=
for entry in "${cases[@]}"; do
  IFS='|' read -r name expected arguments <<<"$entry"
  rm -rf "${work:?}"/*
  read -ra args <<<"$arguments"
  status=0
  (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/.time" "$render" -q "${args[@]}" \
    >"$work/.out" 2>"$work/.err") || status=$?
  # A failed command's time comes after a line that says so.
  read -r seconds kilobytes < <(tail -n 1 "$work/.time")
  said=$(head -n 1 "$work/.err" | cut -c 1-120)
  ratio=-
  verdict=
  if [[ $expected == refused ]]; then
    if ((status == 0)); then
      verdict="  NOT REFUSED"
    elif awk -v s="$seconds" 'BEGIN { exit !(s > 0.25) }'; then
      verdict="  REFUSED TOO SLOWLY"
    fi
  elif ((status != 0)); then
    verdict="  FAILED"
  else
    [[ -z $baseline ]] && baseline=$seconds
    ratio=$(awk -v s="$seconds" -v b="$baseline" 'BEGIN { printf "%.2f", s / b }')
    if awk -v r="$ratio" 'BEGIN { exit !(r > 2.5) }'; then
      verdict="  OVER ITS BUDGET"
    fi
  fi
  [[ -n $verdict ]] && failed=1
  printf '%-58s %-8s %6s %8s %9d  %s%s\n' "$name" "$status" "$seconds" "$ratio" \
    $((kilobytes / 1024)) "$said" "$verdict"
done
exit "$failed"
