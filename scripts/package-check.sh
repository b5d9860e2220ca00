#!/usr/bin/env bash
# Builds the Debian package and checks it as an administrator would meet it:
# lintian, the AppStream and desktop-entry validators and man on what it
# holds; then installs it, runs the installed programs (the window under a
# scratch HOME, which must make the user's folder on first start), completes
# a command line with the installed bash completion, removes the package and
# checks that nothing of it is left. Needs root (apt-get install) or sudo.
#
#   scripts/package-check.sh            (.ci/run runs it after the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
rm -f build/package/tikvora_*.deb
cmake --workflow --preset package
deb=$(ls "$PWD"/build/package/tikvora_*.deb)
echo "package-check: $deb"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if dpkg-query -W -f='${Status}' tikvora 2>/dev/null | grep -q 'install ok installed'; then
    $sudo apt-get remove --purge -y tikvora >/dev/null || true
  fi
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

# What the package holds, checked before it is installed.
lintian --fail-on error --display-level '>=warning' "$deb"
echo "package-check: lintian shows no error"
dpkg-deb -x "$deb" "$work/root"
desktop="$work/root/usr/share/applications/sk.zelkor.Tikvora.desktop"
findings=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"
echo "package-check: desktop-file-validate is clean"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/sk.zelkor.Tikvora.metainfo.xml"
echo "package-check: appstreamcli validate passes"
for page in tikvora-cli Tikvora; do
  text=$(MANWIDTH=80 man -P cat -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page: $text"
  grep -q "$page" <<<"$text" || fail "man -l $page shows no page"
done
grep -q "^  *send" <<<"$(MANWIDTH=80 man -P cat -l "$work/root/usr/share/man/man1/tikvora-cli.1.gz")" ||
  fail "the manual page of tikvora-cli has no section for send"
echo "package-check: man -l renders both pages"

# Installed.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >/dev/null
dpkg -L tikvora >"$work/files"
[ "$(command -v tikvora-cli)" = /usr/bin/tikvora-cli ] || fail "tikvora-cli is not /usr/bin/tikvora-cli"
tikvora-cli --version
home="$work/home"
mkdir "$home"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen Tikvora --screenshot "$work/window.png"
[ -s "$work/window.png" ] || fail "the installed window drew no screenshot"
folder="$home/.local/share/Tikvora"
[ -f "$folder/TikvoraText.ini" ] || fail "the first start made no folder ~/.local/share/Tikvora"
[ -f "$folder/Profile1.txt" ] || fail "the first start wrote no profiles in ~/.local/share/Tikvora"
# One clock in the user's folder, which the tool finds without --dir.
printf '\r\nIP adresa\r\nPopis\r\nProfil\r\nStav\r\n1\r\n127.0.0.1\r\nhala\r\nProfil 1\r\n\r\n' >"$folder/List.txt"
env -u XDG_DATA_HOME HOME="$home" tikvora-cli check
echo "package-check: the installed programs run; the first start made the user's folder, which check finds sound"
completion=$(bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader tikvora-cli
  complete -p tikvora-cli
  COMP_WORDS=(tikvora-cli se); COMP_CWORD=1; _tikvora_cli; echo "offered: ${COMPREPLY[*]}"')
echo "$completion"
grep -q -- '-F _tikvora_cli tikvora-cli' <<<"$completion" || fail "no completion for tikvora-cli"
grep -q '^offered: send$' <<<"$completion" || fail "tikvora-cli se<TAB> does not complete to send"

# Removed, with nothing left.
$sudo apt-get remove --purge -y tikvora >/dev/null
if dpkg -L tikvora >/dev/null 2>&1; then fail "dpkg still lists tikvora"; fi
left=$(while read -r f; do if [ -f "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done <"$work/files")
[ -z "$left" ] || fail "files left after removal: $left"
echo "package-check: removed; nothing of the package is left"
