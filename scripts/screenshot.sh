#!/usr/bin/env bash
# Remakes docs/window-and-layers.png, docs/window-track.png, docs/window-explore.png and
# docs/window-wheel.png, the README's pictures of the window with its layers panel, with a track,
# with the explore grid and with a wheel:
# builds the screenshot driver and runs it on a virtual X display of its own (Xvfb), where the real
# window is driven as a user drives it and captured from the screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGYREL_TESTS=ON >/dev/null
cmake --build build --target window_screenshot
# The display's own server, at a size that holds the window and the panel; no window manager, so
# no frames.
xvfb-run --auto-servernum --server-args="-screen 0 1100x500x24" \
  env QT_QPA_PLATFORM=xcb build/tests/window_screenshot docs/window-and-layers.png
xvfb-run --auto-servernum --server-args="-screen 0 1100x500x24" \
  env QT_QPA_PLATFORM=xcb build/tests/window_screenshot --track docs/window-track.png
xvfb-run --auto-servernum --server-args="-screen 0 1400x700x24" \
  env QT_QPA_PLATFORM=xcb build/tests/window_screenshot --explore docs/window-explore.png
xvfb-run --auto-servernum --server-args="-screen 0 1100x500x24" \
  env QT_QPA_PLATFORM=xcb build/tests/window_screenshot --wheel docs/window-wheel.png
