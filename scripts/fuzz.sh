#!/usr/bin/env bash
# Builds the fuzzers (preset "fuzz", clang) and runs them one after the
# other, each until FUZZ_RUNS executions (default 1,000,000) or FUZZ_SECONDS
# seconds (default 600), whichever comes first, at low priority.
#
#   scripts/fuzz.sh                 # every target
#   scripts/fuzz.sh inifile ...     # the named targets (folders of fuzz/corpus)
#
# Inputs the fuzzers find go to build/fuzz/corpus/<target>/ (the seeds in
# fuzz/corpus/ are only read), faults to build/fuzz/artifacts/, each run's
# output to build/fuzz/<target>.log. Exit status 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${FUZZ_RUNS:-1000000}
seconds=${FUZZ_SECONDS:-600}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ls fuzz/corpus)
fi

failed=0
for target in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$target" build/fuzz/artifacts
  log="build/fuzz/$target.log"
  start=$(date +%s)
  status=0
  nice "./build/fuzz/fuzz/fuzz_$target" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$target-" "build/fuzz/corpus/$target" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "$target: ${executions:-?} executions in $(($(date +%s) - start)) s, exit status $status"
  if [ "$status" -ne 0 ]; then
    failed=1
    grep -E "fuzz check failed|ERROR|SUMMARY|artifact" "$log" || true
  fi
done
exit "$failed"
