#!/usr/bin/env bash
# The demo: the clock simulator and Tikvora on a demo folder whose device
# list points at it. In the program choose "Nastavenie > Odoslať": the two
# marked clocks take their profiles, the progress view shows the reports, the
# status column the results, and this terminal what the simulated clocks got.
#
#   scripts/demo.sh [PORTABLE_FOLDER]      (default: build/release/portable)
set -euo pipefail
cd "$(dirname "$0")/.."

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
"$portable/Tikvora" --dir "$demo"
