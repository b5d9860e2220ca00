#!/usr/bin/env bash
# Sets everything up and runs every test: the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --workflow --preset dev
