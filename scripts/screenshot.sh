#!/usr/bin/env bash
# Draws docs/screenshot.png without a display: the main window on the demo
# folder after a send to the clock simulator.
#
#   scripts/screenshot.sh [PORTABLE_FOLDER]   (default: build/release/portable)
set -euo pipefail
cd "$(dirname "$0")/.."

portable="${1:-${TIKVORA_PORTABLE:-build/release/portable}}"
output="docs/screenshot.png"
work="$(mktemp -d)"
simulator=""
cleanup() {
  if [ -n "$simulator" ]; then kill "$simulator" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cp data/demo/* "$portable/TikvoraText.ini" "$work/"
port="$(sed -n 's/^Port=//p' "$work/Tikvora.INI" | tr -d '\r')"
export QT_QPA_PLATFORM=offscreen

# The first start writes the ten profile files.
"$portable/Tikvora" --dir "$work" --screenshot "$work/first.png"

"$portable/tikvora-cli" clock --listen "127.0.0.1:$port" >"$work/clock.txt" 2>&1 &
simulator=$!
for _ in $(seq 50); do
  grep -q '^listening on' "$work/clock.txt" 2>/dev/null && break
  sleep 0.1
done
"$portable/tikvora-cli" send --dir "$work" >/dev/null

mkdir -p "$(dirname "$output")"
"$portable/Tikvora" --dir "$work" --screenshot "$output"
echo "screenshot: wrote $output"
