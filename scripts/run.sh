#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Gyrel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/Gyrel
