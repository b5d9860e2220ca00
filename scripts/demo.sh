#!/usr/bin/env bash
# The demo: the clock simulator and Tikvora on a demo folder whose device
# list points at it. In the program choose "Nastavenie > Odoslať": the two
# marked clocks take their profiles, the progress view shows the reports, the
# status column the results, and this terminal what the simulated clocks got.
#
#   scripts/demo.sh [--headless] [PORTABLE_FOLDER]   (default: build/release/portable)
#
# --headless: the same demo with no one at it (CI runs it so): tikvora-cli
# sends in place of the window's "Odoslať", the two clocks must take their
# profiles, and the window then starts without a display on the folder as
# the send left it, saves a picture of itself (demo/after-send.png) and
# closes.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi
portable="${1:-${TIKVORA_PORTABLE:-build/release/portable}}"
if [ ! -x "$portable/Tikvora" ] || [ ! -x "$portable/tikvora-cli" ]; then
  ./scripts/install-deps.sh
  cmake --workflow --preset release
  portable="build/release/portable"
fi

demo="$(dirname "$portable")/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp data/demo/* "$portable/TikvoraText.ini" "$demo/"
port="$(sed -n 's/^Port=//p' "$demo/Tikvora.INI" | tr -d '\r')"

simulator_log="$demo/clock.txt"
"$portable/tikvora-cli" clock --listen "127.0.0.1:$port" >"$simulator_log" 2>&1 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^listening on' "$simulator_log" 2>/dev/null && break
  kill -0 "$simulator" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^listening on' "$simulator_log"; then
  cat "$simulator_log" >&2
  echo "demo: the clock simulator could not listen on 127.0.0.1:$port" >&2
  exit 1
fi
tail -n +1 -f "$simulator_log" &
follower=$!
trap 'kill "$simulator" "$follower" 2>/dev/null || true' EXIT

echo "demo: folder $demo, clock simulator on 127.0.0.1:$port"
if [ "$headless" = 0 ]; then
  "$portable/Tikvora" --dir "$demo"
  exit 0
fi

# A send with a failure ends with status 1.
"$portable/tikvora-cli" send --dir "$demo" </dev/null
received="$(grep -c '^connection [0-9]* from ' "$simulator_log" || true)"
if [ "$received" -ne 2 ]; then
  echo "demo: the simulated clocks took $received connections, not 2" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$portable/Tikvora" --dir "$demo" --screenshot "$demo/after-send.png" </dev/null
echo "demo: the two clocks took their profiles; the window after the send: $demo/after-send.png"
