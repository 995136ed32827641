#!/usr/bin/env bash
# Installs what building and running need and is missing, builds the two programs in Release and
# starts Gyrel. On a machine without a display it writes the start-up figure into the current
# directory with gyrel-render instead.
set -euo pipefail
caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh Gyrel gyrel-render
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): drawing the start-up figure into a file instead."
  cd "$caller_dir"
  exec "$root/build/render/gyrel-render"
fi
exec build/Gyrel
