#!/usr/bin/env bash
# Writes the manual pages tikvora-cli.1.gz and Tikvora.1.gz into OUT_DIR from
# what the programs themselves print for --help and --version (help2man), so
# the pages cannot drift from the programs. tikvora-cli's page has a section
# per command, each the command's own --help.
#
#   make-man-pages.sh TIKVORA_CLI TIKVORA OUT_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: make-man-pages.sh TIKVORA_CLI TIKVORA OUT_DIR" >&2; exit 2; }
cli="$1"
gui="$2"
out="$3"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# roff takes a backslash as an escape and a leading dot or quote as a request.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

mapfile -t commands < <("$(dirname "$0")/cli-commands.sh" "$cli")
[ ${#commands[@]} -gt 0 ] || { echo "make-man-pages: no commands in tikvora-cli --help" >&2; exit 1; }

# help2man reads the page's head from a program: the tool's help up to its
# list of commands, and the list as names; each command's whole help follows
# in a section of its own.
cat >"$work/tikvora-cli" <<WRAPPER
#!/usr/bin/env bash
case "\$1" in
  --version) exec "$cli" --version ;;
  *) "$cli" --help | sed '/^Commands:/,\$d'
     echo "Commands:"
     for c in ${commands[*]}; do echo "  \$c"; done ;;
esac
WRAPPER
chmod +x "$work/tikvora-cli"
{
  echo "[COMMANDS]"
  for c in "${commands[@]}"; do
    echo ".SS $c"
    echo ".nf"
    "$cli" "$c" --help | roff_text
    echo ".fi"
  done
  echo "[FILES]"
  echo "The program folder holds TikvoraText.ini, Tikvora.INI, List.txt, Profile1.txt to Profile10.txt"
  echo "and Tikvora.Log. An installed program keeps them in \\fI\$XDG_DATA_HOME/Tikvora\\fR"
  echo "(\\fI~/.local/share/Tikvora\\fR); --dir FOLDER names another folder."
  echo "[SEE ALSO]"
  echo ".BR Tikvora (1)"
} >"$work/cli.h2m"
help2man --no-info --no-discard-stderr --section 1 \
  --name "configure networked wall clocks from the command line" \
  --include "$work/cli.h2m" --output "$work/tikvora-cli.1" "$work/tikvora-cli"

{
  echo "[SEE ALSO]"
  echo ".BR tikvora-cli (1)"
} >"$work/gui.h2m"
help2man --no-info --no-discard-stderr --section 1 \
  --name "configure networked wall clocks with a built-in siren" \
  --include "$work/gui.h2m" --output "$work/Tikvora.1" "$gui"

# Reproducible pages: no time stamp in the gzip header.
for page in tikvora-cli Tikvora; do
  gzip -9 -n -c "$work/$page.1" >"$out/$page.1.gz"
done
