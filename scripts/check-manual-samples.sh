#!/usr/bin/env bash
# Checks that the manual pages describe the samples the program really draws: every sample's
# picture name in gyrel-render(1)'s SAMPLES, its row in Gyrel(1)'s table, and eleven of them.
#
#   check-manual-samples.sh GYREL-RENDER GYREL.1 GYREL-RENDER.1     (pages plain or gzipped)
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 GYREL-RENDER GYREL.1 GYREL-RENDER.1" >&2
  exit 2
fi
render=$1
# It runs in a scratch folder: a path given relative to here must still find it.
[[ $render == */* ]] && render=$(realpath "$render")
fail() { echo "check-manual-samples: $*" >&2; exit 1; }

# Wide enough that no row or name is broken across lines.
page() { MANWIDTH=200 man -l "$1" 2>/dev/null | col -b; }
window_page=$(page "$2")
render_page=$(page "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The name's items, as Gyrel<G1><G2>_<hole><step><side><movement> numbers them.
steps=(1 2 3 6 9 18)
sides=(in out)
movements=(slipping real)
count=0
# The first number that is no sample ends the list (gyrel-render refuses it).
while name=$(cd "$work" && "$render" --sample "$count" --size 16x16 --quiet 2>/dev/null); do
  name=${name%.png}
  grep -qF "($name)" <<<"$render_page" || fail "gyrel-render(1) does not name sample $count, $name"
  row=("$count" "$((10#${name:5:3}))" "$((10#${name:8:3}))" "$((10#${name:12:2}))"
    "${steps[${name:14:1}]}" "${sides[${name:15:1}]}" "${movements[${name:16:1}]}")
  joined=${row[*]}
  pattern="[[:space:]]*${joined// /[[:space:]]+}[[:space:]]*"
  grep -qxE "$pattern" <<<"$window_page" || fail "Gyrel(1) has no row '${row[*]}' for sample $count"
  count=$((count + 1))
done
((count == 11)) || fail "gyrel-render draws $count samples; the pages describe eleven"
echo "the manual pages describe the $count samples gyrel-render draws"
