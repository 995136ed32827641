#!/usr/bin/env bash
# Remakes the README's pictures of tracks (docs/track-*.png) with the built gyrel-render: each
# line below is the command the README shows beside its picture.
set -euo pipefail
cd "$(dirname "$0")/.."

render=${1:-build/render/gyrel-render}
common=(--legend off --size 480x480)
draw() {
  local name=$1
  shift
  "$render" "${common[@]}" "$@" -o "docs/$name.png" >/dev/null
}

draw track-polygon3-in --track polygon --sides 3 --gear1 105 --corner 48 --gear2 32 --hole 8
draw track-polygon4-in --track polygon --sides 4 --gear1 150 --corner 44 --gear2 41 --hole 9 --step 6
draw track-polygon3-out --track polygon --sides 3 --gear1 96 --corner 40 --gear2 35 --side out
draw track-lobed3-in --track lobed --sides 3 --gear1 96 --corner 30 --bulge 150 --gear2 25 --hole 9
draw track-lobed6-in --track lobed --sides 6 --gear1 180 --corner 40 --bulge 600 --gear2 38 --hole 8
draw track-two-layers --track lobed --sides 3 --gear1 96 --corner 30 --bulge 150 --gear2 25 --hole 9 \
  --layer 'g1=105; g2=32; hole=8; track=polygon; corner=48; scale=45; turn=60; colours=#ffffff,#66ccff'
