#!/usr/bin/env bash
# Draws the documents' pictures without a display: docs/screenshot.png, the main
# window on the demo folder after a send to the clock simulator, and
# docs/profile-editor-sk.png and docs/profile-editor-en.png, the profile
# editor on the demo's first profile with the Slovak and the English texts;
# and docs/profile-editor.png, the editor with its day timeline and its
# legend, the siren pictures and warnings (profile 1's shift change at 14:00
# moved to 11:50, inside a break; its break at 19:30 written "7:45", a time
# the clock cannot read; and a hand-edited brightness of 150), and
# docs/profile-warnings.png, the list of those warnings; and
# docs/plan-window.png, the week plan window with a plan of a Saturday shift,
# silent Sundays and holidays and a break period in the coming weeks; and
# docs/history-window.png, the history window of the demo's first row after
# the send; and docs/rings-window.png, the rings window of today. (The
# printed page, docs/rings-page.png, is drawn from the PDF that
# test_ringsform keeps with TIKVORA_KEEP_RINGS_PDF=FILE: pdftoppm -png -r 60
# -f 1 -l 1 -singlefile FILE docs/rings-page.)
#
#   scripts/screenshot.sh [PORTABLE_FOLDER [PICTURE_FOLDER]]
#
# PORTABLE_FOLDER defaults to build/release/portable, PICTURE_FOLDER (where
# the pictures go) to docs; CI draws them into a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

portable="${1:-${TIKVORA_PORTABLE:-build/release/portable}}"
pictures="${2:-docs}"
output="$pictures/screenshot.png"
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
picture="$pictures/history-window.png"
"$portable/Tikvora" --dir "$work" --screenshot "$picture" --window HistoryForm
echo "screenshot: wrote $picture"
picture="$pictures/rings-window.png"
"$portable/Tikvora" --dir "$work" --screenshot "$picture" --window RingsForm
echo "screenshot: wrote $picture"

for language in sk en; do
  texts="$portable/TikvoraText.ini"
  if [ "$language" = en ]; then texts="$portable/TikvoraText.en.ini"; fi
  folder="$work/editor-$language"
  mkdir -p "$folder"
  cp data/demo/* "$folder/"
  cp "$texts" "$folder/TikvoraText.ini"
  picture="$pictures/profile-editor-$language.png"
  "$portable/Tikvora" --dir "$folder" --screenshot "$picture" --window ProfilForm
  echo "screenshot: wrote $picture"
done

# Row 4's time is line 17 of the profile file, row 6's line 27, the
# brightness line 101.
folder="$work/editor-warning"
mkdir -p "$folder"
cp data/demo/* "$portable/TikvoraText.ini" "$folder/"
LC_ALL=C sed -i -e '17s/^14:00/11:50/' -e '27s/^19:30/7:45/' -e '101s/^[0-9]*/150/' "$folder/Profile1.txt"
picture="$pictures/profile-editor.png"
"$portable/Tikvora" --dir "$folder" --screenshot "$picture" --window ProfilForm
echo "screenshot: wrote $picture"

# The plan's period lies in the six weeks the calendar shows from today.
folder="$work/plan"
mkdir -p "$folder"
cp data/demo/* "$portable/TikvoraText.ini" "$folder/"
from="$(date -d '+10 days' +%Y-%m-%d)"
to="$(date -d '+16 days' +%Y-%m-%d)"
printf '[Plan]\r\nHolidays=1\r\nAutoSend=00:05\r\n[Saturday]\r\n1=9\r\n[Sunday]\r\n*=10\r\n[Holiday]\r\n*=10\r\n[Period1]\r\nName=Prázdniny\r\nFrom=%s\r\nTo=%s\r\n1=2\r\n' \
  "$from" "$to" | iconv -f UTF-8 -t CP1250 >"$folder/Plan.ini"
picture="$pictures/plan-window.png"
"$portable/Tikvora" --dir "$folder" --screenshot "$picture" --window PlanForm
echo "screenshot: wrote $picture"
picture="$pictures/profile-warnings.png"
"$portable/Tikvora" --dir "$folder" --screenshot "$picture" --window WarningList
echo "screenshot: wrote $picture"
