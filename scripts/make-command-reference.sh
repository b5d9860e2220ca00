#!/usr/bin/env bash
# Writes the command reference, docs/command-reference.md, from what the
# programs themselves print for --help: Tikvora's help, tikvora-cli's, then
# each command's own. A test compares the committed page with what the built
# programs print, so the page cannot drift from them; after changing a help
# text, run this (or `cmake --build build/dev --target command-reference`).
#
#   make-command-reference.sh TIKVORA_CLI TIKVORA OUT_FILE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: make-command-reference.sh TIKVORA_CLI TIKVORA OUT_FILE" >&2; exit 2; }
cli="$1"
gui="$2"
out="$3"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

mapfile -t commands < <("$(dirname "$0")/cli-commands.sh" "$cli")
[ ${#commands[@]} -gt 0 ] || { echo "make-command-reference: no commands in tikvora-cli --help" >&2; exit 1; }

# One fenced block per help text; the texts hold no fences of their own.
block() {
  echo '```text'
  "$@"
  echo '```'
}

{
  echo "# Command reference"
  echo
  echo "[Back to the documents](README.md)"
  echo
  echo "What the programs print for \`--help\`, written by"
  echo "\`scripts/make-command-reference.sh\` from a build; do not edit it by hand."
  echo "[The command-line tool](command-line.md) explains the commands at length."
  echo
  echo "## Tikvora"
  echo
  block "$gui" --help
  echo
  echo "## tikvora-cli"
  echo
  block "$cli" --help
  for c in "${commands[@]}"; do
    echo
    echo "## tikvora-cli $c"
    echo
    block "$cli" "$c" --help
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
