#!/usr/bin/env bash
# Prints tikvora-cli's commands, one a line, in the order its --help lists
# them: the words after "tikvora-cli" on the usage lines of the tool's help.
# The command reference takes its list from here.
#
#   cli-commands.sh TIKVORA_CLI
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: cli-commands.sh TIKVORA_CLI" >&2; exit 2; }
"$1" --help | sed -n 's/^  tikvora-cli \([a-z][a-z-]*\).*/\1/p' | awk '!seen[$0]++'
