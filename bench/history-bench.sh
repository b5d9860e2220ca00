#!/usr/bin/env bash
# tikvora-cli history over a large ledger, side by side with SQLite's own
# shell printing the same rows: peak memory (goal 64 MB, whatever the
# ledger's size) and wall time (goal 3 x sqlite3 -csv).
#
#   bench/history-bench.sh TIKVORA_CLI FOLDER [RUNS]
#
# FOLDER is a program folder with a ledger; bench_status makes one of ten
# million attempts with `bench_status 400 100 --keep FOLDER`. Each command
# runs RUNS times (default 3) with its output going to /dev/null; the
# figures are those of /usr/bin/time -v.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: history-bench.sh TIKVORA_CLI FOLDER [RUNS]" >&2; exit 2; }
cli="$1"
folder="$2"
runs="${3:-3}"
ledger="$folder/Tikvora.db"
[ -f "$ledger" ] || { echo "history-bench: no ledger in $folder" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "history-bench: sqlite3 is needed (apt-get install sqlite3)" >&2; exit 2; }

# The rows history prints, newest first, in the same words and forms.
query="SELECT strftime('%Y-%m-%dT%H:%M:%SZ', a.at / 1000, 'unixepoch'), a.run,
  CASE r.kind WHEN 0 THEN 'send' ELSE 'probe' END, a.address, a.row_address, a.description,
  NULLIF(a.profile_number, 0), a.profile_name, lower(hex(a.fingerprint)),
  CASE a.result WHEN 0 THEN 'delivered' WHEN 1 THEN 'failed' ELSE 'not-tried' END,
  a.failure_kind, a.failure_text
  FROM attempts a LEFT JOIN runs r ON r.id = a.run ORDER BY a.id DESC"

attempts=$(sqlite3 -readonly "$ledger" "SELECT count(*) FROM attempts")
echo "ledger: $attempts attempts, $(du -m "$ledger" | cut -f1) MB"

measure() {
  local name="$1"
  shift
  local report
  for _ in $(seq "$runs"); do
    report=$( { /usr/bin/time -v "$@" > /dev/null; } 2>&1 )
    local wall mem
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<< "$report")
    mem=$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<< "$report")
    printf '%-22s wall %8s   peak memory %6.1f MB\n' "$name" "$wall" "$(awk -v kb="$mem" 'BEGIN { print kb / 1024 }')"
  done
}

measure "sqlite3 -csv" sqlite3 -readonly -csv -separator ';' "$ledger" "$query"
measure "history --format csv" "$cli" history --dir "$folder" --format csv
measure "history --format json" "$cli" history --dir "$folder" --format json
measure "history --format text" "$cli" history --dir "$folder" --format text
