#!/usr/bin/env bash
# Draws, without a display, docs/screenshot.png: the main window on the demo
# folder after a send to the clock simulator; and docs/profile-editor.png: the
# profile editor on profile 1, with its day timeline, the siren pictures and a
# warning (its shift change at 14:00 moved to 11:50, inside a break).
#
#   scripts/screenshot.sh [PORTABLE_FOLDER]   (default: build/release/portable)
set -euo pipefail
cd "$(dirname "$0")/.."

portable="${1:-${TIKVORA_PORTABLE:-build/release/portable}}"
output="docs/screenshot.png"
editor_output="docs/profile-editor.png"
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

# Row 4's time is line 17 of the profile file.
LC_ALL=C sed -i '17s/^14:00/11:50/' "$work/Profile1.txt"
"$portable/Tikvora" --dir "$work" --screenshot-editor "$editor_output"
echo "screenshot: wrote $editor_output"
