#!/usr/bin/env bash
# Sets everything up, builds the portable program folder and starts Tikvora.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --workflow --preset release
exec ./build/release/portable/Tikvora "$@"
