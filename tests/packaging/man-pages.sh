#!/usr/bin/env bash
# The manual pages as the package ships them, made from the built programs:
# every section an administrator looks for, a section per command of the
# tool's --help, no line over 80 columns at MANWIDTH=80, and nothing that
# mandoc's lint (apart from its word on the date) or groff -ww finds.
#
#   man-pages.sh TIKVORA_CLI TIKVORA
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: man-pages.sh TIKVORA_CLI TIKVORA" >&2; exit 2; }
cli="$1"
gui="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "man-pages: $*" >&2; exit 1; }

"$root/scripts/make-man-pages.sh" "$cli" "$gui" "$work" "$root/packaging/changelog"
for page in tikvora-cli Tikvora; do
  file="$work/$page.1.gz"
  text=$(MANWIDTH=80 man -P cat -l "$file" 2>"$work/man.err")
  [ ! -s "$work/man.err" ] || fail "$page: man says: $(cat "$work/man.err")"
  wide=$(awk 'length($0) > 80' <<<"$text")
  [ -z "$wide" ] || fail "$page: lines over 80 columns:"$'\n'"$wide"
  sections=(NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" "SEE ALSO")
  if [ "$page" = tikvora-cli ]; then
    sections+=(COMMANDS EXAMPLES)
  else
    sections+=(OPTIONS)
  fi
  for section in "${sections[@]}"; do
    grep -qx "$section" <<<"$text" || fail "$page: no section $section"
  done
  for file_name in TikvoraText.ini Tikvora.INI List.txt Profile1.txt Plan.ini Tikvora.Log Tikvora.db \
    Tikvora.lock Tikvora.restore Backups/ XDG_DATA_HOME XDG_CONFIG_HOME TMPDIR; do
    grep -q -- "$file_name" <<<"$text" || fail "$page: FILES or ENVIRONMENT does not name $file_name"
  done
  if command -v mandoc >/dev/null; then
    lint=$(mandoc -T lint -W style "$file" 2>&1 | grep -v 'date' || true)
    [ -z "$lint" ] || fail "$page: mandoc -T lint:"$'\n'"$lint"
  fi
  groff_findings=$(zcat "$file" | groff -ww -man -Tutf8 2>&1 >/dev/null || true)
  [ -z "$groff_findings" ] || fail "$page: groff -ww:"$'\n'"$groff_findings"
done

# A section per command, and the shared conventions once, not per command.
text=$(MANWIDTH=80 man -P cat -l "$work/tikvora-cli.1.gz")
while read -r command; do
  grep -qx "   $command" <<<"$text" || fail "tikvora-cli: no section for $command"
done < <("$root/scripts/cli-commands.sh" "$cli")
count=$(grep -c 'Every error line on standard error' <<<"$text" || true)
[ "$count" -eq 1 ] || fail "tikvora-cli: the conventions show $count times"
echo "man-pages: both pages pass"
