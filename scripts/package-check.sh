#!/usr/bin/env bash
# Builds the two Debian packages (tikvora-cli, the command-line tool; tikvora,
# the window) and checks them as an administrator would meet them:
#   - hardening: dpkg-buildflags' flags in every compile, hardening-check on
#     both programs, no RUNPATH, no .comment or .note section;
#   - lintian --pedantic: no W: or E:, and none of the hardening or
#     unneeded-section tags; the AppStream and desktop-entry validators; the
#     manual pages (tests/packaging/man-pages.sh);
#   - tikvora-cli installed alone, with none of the window's dependencies:
#     init, check, a send to the clock simulator on loopback and status on
#     the user's folder, the timer's units through systemd-analyze (verify,
#     security) and their condition;
#   - then tikvora on top: the window under a scratch HOME;
#   - both removed: nothing of them is left, and the timer's condition now
#     makes systemd skip the nightly run.
# Needs root (apt-get install) or sudo.
#
#   scripts/package-check.sh            (.ci/run runs it after the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
rm -f build/package/tikvora_*.deb build/package/tikvora-cli_*.deb
cmake --workflow --preset package
cli_deb=$(ls "$PWD"/build/package/tikvora-cli_*.deb)
gui_deb=$(ls "$PWD"/build/package/tikvora_*.deb)
echo "package-check: $cli_deb"
echo "package-check: $gui_deb"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
work=$(mktemp -d)
clock_pid=""
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
cleanup() {
  if [ -n "$clock_pid" ]; then kill "$clock_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  for p in tikvora tikvora-cli; do
    if installed "$p"; then $sudo apt-get remove --purge -y "$p" >/dev/null || true; fi
  done
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

# Hardening, in the build: every compile had dpkg-buildflags' flags and the
# two that dpkg 1.21 does not give.
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
  missing=$(python3 -c '
import json, sys
print("\n".join(e["file"] for e in json.load(open(sys.argv[1])) if sys.argv[2] not in e["command"]))
' build/package/compile_commands.json "$flag")
  [ -z "$missing" ] || fail "compiled without $flag: $missing"
done
echo "package-check: every compile had the hardening flags"

# What the packages hold, checked before they are installed.
lint=$(lintian --pedantic -I --fail-on error,warning "$cli_deb" "$gui_deb" 2>&1) || fail "lintian:"$'\n'"$lint"
echo "$lint" | grep -v '^running with root' || true
if grep -E '^[WE]: ' <<<"$lint"; then fail "lintian shows a warning or an error"; fi
if grep -E 'hardening-|binary-has-unneeded-section' <<<"$lint"; then fail "lintian's hardening tags"; fi
echo "package-check: lintian --pedantic shows no warning, no error and no hardening tag"
# Each package holds its part: a file left out of both would be missing.
for part in "$cli_deb:usr/bin/tikvora-cli usr/share/tikvora/TikvoraText.ini usr/share/tikvora/TikvoraText.en.ini
  usr/share/man/man1/tikvora-cli.1.gz usr/share/bash-completion/completions/tikvora-cli
  usr/share/doc/tikvora-cli/copyright" \
  "$gui_deb:usr/bin/Tikvora usr/share/tikvora/Tikvora.html usr/share/man/man1/Tikvora.1.gz
  usr/share/applications/sk.zelkor.Tikvora.desktop usr/share/doc/tikvora/copyright"; do
  deb=${part%%:*}
  listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for file in ${part#*:}; do
    grep -qx "./$file" <<<"$listing" || fail "$(basename "$deb") does not hold /$file"
  done
done
echo "package-check: each package holds its files"
dpkg-deb -x "$cli_deb" "$work/root"
dpkg-deb -x "$gui_deb" "$work/root"
desktop="$work/root/usr/share/applications/sk.zelkor.Tikvora.desktop"
findings=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"
echo "package-check: desktop-file-validate is clean"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/sk.zelkor.Tikvora.metainfo.xml"
echo "package-check: appstreamcli validate passes"
# The manual pages as packaged, made from the packaged programs.
./tests/packaging/man-pages.sh "$work/root/usr/bin/tikvora-cli" "$work/root/usr/bin/Tikvora"
for program in tikvora-cli Tikvora; do
  binary="$work/root/usr/bin/$program"
  if readelf -d "$binary" | grep -E 'RPATH|RUNPATH'; then fail "$program has a RUNPATH"; fi
  if readelf -S "$binary" | grep -E '\.comment|\.note[[:space:]]'; then fail "$program keeps .comment or .note"; fi
  # Control-flow protection: the compiled functions start with ENDBR64.
  # (Debian 12's C start files carry no IBT/SHSTK mark, so no program of
  # Debian 12 has the mark that hardening-check looks for, /bin/ls neither.)
  [ "$(objdump -d --no-show-raw-insn "$binary" | grep -c endbr64)" -gt 1000 ] ||
    fail "$program: no -fcf-protection in its code"
done
echo "package-check: no RUNPATH, no unneeded section, control-flow protection in the code"

# The dependencies: the tool's and the window's, all the way down.
closure() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances --no-pre-depends "$1" 2>/dev/null | grep -v '^ ' | grep -v '^<' | sort -u
}

# tikvora-cli alone.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$cli_deb" >/dev/null
installed tikvora-cli || fail "tikvora-cli did not install"
if installed tikvora; then fail "installing tikvora-cli installed tikvora"; fi
dpkg -L tikvora-cli >"$work/files"
closure tikvora-cli >"$work/cli-closure"
for desktop_package in libqt6widgets6 libqt6gui6 qt6-qpa-plugins libx11-6 libxcb1 libgl1; do
  if grep -qx "$desktop_package" "$work/cli-closure"; then
    fail "tikvora-cli depends on $desktop_package"
  fi
done
echo "package-check: tikvora-cli pulls in $(wc -l <"$work/cli-closure") packages, none of the desktop's"
[ "$(command -v tikvora-cli)" = /usr/bin/tikvora-cli ] || fail "tikvora-cli is not /usr/bin/tikvora-cli"
tikvora-cli --version
# hardening-check: position-independent, stack protector, RELRO, bind now.
# Its fortify check is left out: the programs pass no buffer of a size the
# compiler knows, so no call has a checked form to find (the flag's presence
# is checked above); its control-flow check, see above.
hardening-check --nofortify --nocfprotection /usr/bin/tikvora-cli
home="$work/home"
mkdir "$home"
as_user() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
folder="$home/.local/share/Tikvora"
as_user tikvora-cli check 2>"$work/err" && fail "check found a folder that is not there"
[ ! -e "$folder" ] || fail "check made the user's folder"
as_user tikvora-cli init
[ -d "$folder" ] || fail "init made no folder ~/.local/share/Tikvora"
[ -f "$folder/Profile1.txt" ] || fail "init wrote no profiles in ~/.local/share/Tikvora"
[ -f "$folder/List.txt" ] || fail "init wrote no List.txt in ~/.local/share/Tikvora"
# One clock in the user's folder, which the tool finds without --dir, and
# the simulator as that clock.
printf '\r\nIP adresa\r\nPopis\r\nProfil\r\nStav\r\n1\r\n127.0.0.1\r\nhala\r\nProfil 1\r\n\r\n' >"$folder/List.txt"
# The new folder's profiles are still the defaults, which check points out
# (exit 1); a folder it cannot read would be exit 2.
check_status=0
as_user tikvora-cli check || check_status=$?
[ "$check_status" -le 1 ] || fail "check on the user's folder: exit status $check_status"
coproc clock { exec tikvora-cli clock --listen 127.0.0.1:0 --count 1; }
clock_pid=$clock_PID
read -r -t 30 listening <&"${clock[0]}" || fail "the simulator did not start"
port=${listening##*:}
[[ "$port" =~ ^[0-9]+$ ]] || fail "the simulator said: $listening"
as_user tikvora-cli send --port "$port"
wait "$clock_pid" || fail "the simulator did not end after its one connection"
clock_pid=""
as_user tikvora-cli status
echo "package-check: tikvora-cli alone: init, check, send to the simulator and status on the user's folder"

# The nightly timer's units, as an administrator installs them (no user
# manager runs here; the units work once one does).
as_user tikvora-cli plan timer install --at 23:40
units="$home/.config/systemd/user"
service=$(ls "$units"/tikvora-send-*.service)
timer=$(ls "$units"/tikvora-send-*.timer)
systemd-analyze verify "$service" "$timer"
echo "package-check: the units pass systemd-analyze verify"
security=$(systemd-analyze security --offline=yes "$service" | tail -1)
echo "package-check: systemd-analyze security: $security"
figure=$(sed -n 's/.*: \([0-9.]*\) .*/\1/p' <<<"$security")
awk -v f="$figure" 'BEGIN { exit !(f != "" && f <= 2.0) }' || fail "the service's exposure is $figure"
condition=$(grep '^ConditionFileIsExecutable=' "$service")
[ "$condition" = "ConditionFileIsExecutable=/usr/bin/tikvora-cli" ] || fail "the service's condition: $condition"
systemd-analyze condition "$condition" >/dev/null || fail "the condition fails with the program there"
as_user tikvora-cli plan timer status

# The window on top.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$gui_deb" >/dev/null
dpkg -L tikvora >>"$work/files"
closure tikvora >"$work/gui-closure"
echo "package-check: tikvora pulls in $(wc -l <"$work/gui-closure") packages"
hardening-check --nofortify --nocfprotection /usr/bin/Tikvora
as_user env QT_QPA_PLATFORM=offscreen Tikvora --screenshot "$work/window.png"
[ -s "$work/window.png" ] || fail "the installed window drew no screenshot"
completion=$(bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader tikvora-cli
  complete -p tikvora-cli
  COMP_WORDS=(tikvora-cli se); COMP_CWORD=1; _tikvora_cli; echo "offered: ${COMPREPLY[*]}"')
echo "$completion"
grep -q -- '-F _tikvora_cli tikvora-cli' <<<"$completion" || fail "no completion for tikvora-cli"
grep -q '^offered: send$' <<<"$completion" || fail "tikvora-cli se<TAB> does not complete to send"
echo "package-check: the window runs with the tool's folder; the completion completes"

# Removed, with nothing left; the user's timer now skips its run.
$sudo apt-get remove --purge -y tikvora tikvora-cli >/dev/null
for p in tikvora tikvora-cli; do
  if dpkg -L "$p" >/dev/null 2>&1; then fail "dpkg still lists $p"; fi
done
left=$(while read -r f; do if [ -f "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done <"$work/files")
[ -z "$left" ] || fail "files left after removal: $left"
if systemd-analyze condition "$condition" >/dev/null 2>&1; then
  fail "the timer's condition still holds without the program"
fi
echo "package-check: removed; nothing of the packages is left, and the timer would skip its run"
