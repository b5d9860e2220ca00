#!/usr/bin/env bash
# Completes tikvora-cli command lines with the bash completion that the package
# installs, against the built tool, and checks what is offered.
#
#   completion.sh TIKVORA_CLI COMPLETION_FILE
set -uo pipefail
cli="$1"
# shellcheck source=/dev/null
source "$2"

failed=0
passed=0
# offered WORDS...: what the completion offers for the last word.
offered() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _tikvora_cli
    echo " ${COMPREPLY[*]} "
}
# check EXPECTED WORDS...: EXPECTED must be among what is offered.
check() {
    local expected="$1"
    shift
    local got
    got=$(offered "$@")
    if [[ $got == *" $expected "* ]]; then
        passed=$((passed + 1))
    else
        echo "FAIL: tikvora-cli $* <TAB> gave '$got', not '$expected' among them"
        failed=$((failed + 1))
    fi
}
# refuse UNEXPECTED WORDS...: UNEXPECTED must not be offered.
refuse() {
    local unexpected="$1"
    shift
    if [[ $(offered "$@") == *" $unexpected "* ]]; then
        echo "FAIL: tikvora-cli $* <TAB> offered '$unexpected'"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

if complete -p tikvora-cli | grep -q -- '-F _tikvora_cli'; then
    passed=$((passed + 1))
else
    echo "FAIL: complete -p tikvora-cli: $(complete -p tikvora-cli 2>&1)"
    failed=$((failed + 1))
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clocks folder"
touch "$work/backup.zip"

check send se                       # a command
refuse show se
check --version --ver               # the tool's own options
check --connections send --con      # a command's options
check --failed send --f
check export list ""                # a sub-command
check import list im
check 7 show ""                     # a profile number
check 10 messages 1
check "$work/clocks folder" send --dir "$work/cl"    # a folder for --dir
refuse "$work/backup.zip" send --dir "$work/"
check "$work/backup.zip" restore "$work/ba"          # a file
check ";" list export x.csv --separator ""           # an option's choices

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
