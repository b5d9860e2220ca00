#!/usr/bin/env bash
# Writes the manual pages tikvora-cli.1.gz and Tikvora.1.gz into OUT_DIR from
# what the programs themselves print for --help and --version, so the pages
# cannot drift from the programs: the synopsis from the usage lines, the
# description from the line after them, a section per command from the
# tool's list of commands, the conventions every command shares once, and
# Tikvora's options from its option list. What no program prints (the files,
# the environment, the exit statuses, examples) is written here once for
# both pages. The date is the changelog's, so a rebuild writes the same
# bytes.
#
#   make-man-pages.sh TIKVORA_CLI TIKVORA OUT_DIR CHANGELOG
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: make-man-pages.sh TIKVORA_CLI TIKVORA OUT_DIR CHANGELOG" >&2; exit 2; }
cli="$1"
gui="$2"
out="$3"
changelog="$4"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%Y-%m-%d)
version=$("$cli" --version | sed -n '1s/.* //p')
[ -n "$version" ] || { echo "make-man-pages: no version in tikvora-cli --version" >&2; exit 1; }

# Text lines into roff: backslashes and hyphens escaped, a leading dot or
# quote kept from being read as a request.
roff='
function esc(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  if (s ~ /^[.\047]/) s = "\\&" s
  return s
}
# Prints roff text in source lines of at most 79 bytes, broken at blanks.
function out(s,    n, words, i, line) {
  n = split(s, words, " ")
  line = ""
  for (i = 1; i <= n; i++) {
    if (line != "" && length(line) + 1 + length(words[i]) > 79) { emit(line); line = "" }
    line = line (line == "" ? "" : " ") words[i]
  }
  if (line != "") emit(line)
}
function emit(line) {
  if (line ~ /^[.\047]/) line = "\\&" line
  print line
}
# A synopsis: the program and command words in bold, each bracketed group on
# a line of its own with its blanks unbreakable, so that a line breaks only
# between groups.
function synopsis(program, words,    n, parts, i, group, depth, c, j, rest) {
  print ".SY \"" esc(program) "\""
  rest = words
  group = ""
  depth = 0
  for (j = 1; j <= length(rest); j++) {
    c = substr(rest, j, 1)
    if (c == "[") depth++
    if (c == "]") depth--
    if (c == " " && depth == 0) {
      if (group != "") print esc(group)
      group = ""
    } else if (c == " ") {
      group = group "\001"
    } else {
      group = group c
    }
  }
  if (group != "") print esc(group)
  print ".YS"
}
'
# Prints the lines with the unbreakable blanks in roff.
unbreakable() { sed 's/\x01/\\ /g'; }

# --help of the tool, and the conventions that every command's --help ends
# with (worded for one command, here for any).
"$cli" --help >"$work/cli.help"
"$cli" check --help | sed -n '/^$/,$p' | sed '1d' | sed 's/tikvora-cli check/tikvora-cli COMMAND/g' >"$work/conventions"
[ -s "$work/conventions" ] || { echo "make-man-pages: no conventions in tikvora-cli check --help" >&2; exit 1; }
"$gui" --help >"$work/gui.help"

# The sections that no program prints, shared by both pages.
files_section() {
  cat <<'ROFF'
.SH FILES
A program folder holds, each file named as here:
.TP
.I TikvoraText.ini
the interface texts (a copy of the delivered
.IR /usr/share/tikvora/TikvoraText.ini ).
.TP
.I Tikvora.INI
the settings: the clocks' TCP port.
.TP
.I List.txt
the device list: the clocks, their addresses or ranges, descriptions,
profiles, marks and the results of their last transfer.
.TP
.IR Profile1.txt " to " Profile10.txt
the ten profiles.
.TP
.I Plan.ini
the week plan, when there is one.
.TP
.I Tikvora.Log
the transfer log, newest line first.
.TP
.I Tikvora.db
the ledger of every attempt of every send and connection test (SQLite).
.TP
.I Tikvora.lock
held while a program changes the folder; another program then leaves it
alone.
.TP
.I Tikvora.restore
the journal of a restore under way, which the next program to take the
folder finishes; gone once the restore is done.
.TP
.I Backups/
the set-ups that a restore replaced.
.TP
.I $XDG_DATA_HOME/Tikvora/
the program folder of an installed program started without
.BR \-\-dir ;
.I ~/.local/share/Tikvora/
when
.B XDG_DATA_HOME
is unset or not absolute.
.TP
.I /usr/share/tikvora/
the delivered texts
.RI ( TikvoraText.ini ", " TikvoraText.en.ini ),
the help
.I Tikvora.html
and a demo folder.
.TP
.I $XDG_CONFIG_HOME/systemd/user/tikvora\-send\-*.service
.TQ
.I $XDG_CONFIG_HOME/systemd/user/tikvora\-send\-*.timer
the nightly send of a folder as a systemd user timer
.RB ( "tikvora\-cli plan timer install" ),
one pair per folder, in
.I ~/.config/systemd/user/
when
.B XDG_CONFIG_HOME
is unset or not absolute.
.SH ENVIRONMENT
.TP
.B XDG_DATA_HOME
where an installed program keeps its folder; ignored when not absolute.
.TP
.B XDG_CONFIG_HOME
where the week plan's timer units go; ignored when not absolute.
.TP
.B TMPDIR
the folder for temporary files (a backup's copies); one that is not an
absolute, writable folder gives way to
.IR /tmp .
.TP
.BR LANG ", " LC_ALL ", " LC_MESSAGES
the language of the system's own words in error messages (why a file
cannot be opened); the program's texts come from its text file.
ROFF
}

cli_exit_status() {
  cat <<'ROFF'
.SH EXIT STATUS
.TP
.B 0
done: every clock took its messages, nothing was found, or what the command
did succeeded.
.TP
.B 1
the command's work failed in part or whole: a clock that did not answer, a
finding of
.BR check ,
a file that could not be written; each command's section says which.
.TP
.B 2
a usage error, or a folder that cannot be used (missing, not a folder, or
held by another program); nothing was done.
ROFF
}

# tikvora-cli(1).
{
  description=$(sed -n '/^Usage:/,/^$/p' "$work/cli.help" | grep -v '^ *tikvora-cli\|^Usage:\|^$' | head -1)
  name=$(sed -e 's/\.$//' -e 's/^\(.\)/\L\1/' <<<"$description")
  echo ".TH TIKVORA\\-CLI 1 $date \"Tikvora $version\" \"User Commands\""
  echo ".ad l"
  echo ".SH NAME"
  awk "$roff"'{ out("tikvora\\-cli \\- " esc($0)) }' <<<"$name"
  echo ".SH SYNOPSIS"
  sed -n 's/^\(Usage:\)\? *tikvora-cli \?\(.*\)$/\2/p' <(sed -n '1,/^$/p' "$work/cli.help") |
    awk "$roff"'{ synopsis("tikvora-cli", $0) }' | unbreakable
  echo ".SH DESCRIPTION"
  awk "$roff"'{ out(esc($0)) }' <<<"$description"
  echo ".PP"
  # The conventions: paragraphs as the help breaks them.
  awk "$roff"'
    { sub(/^ +/, ""); out(esc($0)) }' "$work/conventions"
  echo ".SH COMMANDS"
  # Each usage block of the list: its synopsis lines (a line that begins
  # with "[" goes on the one before), then its description, in paragraphs
  # where a sentence ends a short line.
  sed -n '/^Commands:/,$p' "$work/cli.help" | sed '1d' | awk "$roff"'
    function flush_synopsis() {
      if (syn != "") { synopsis("tikvora-cli " cmd, args); syn = "" }
    }
    /^  tikvora-cli / {
      if (indesc) indesc = 0
      line = $0; sub(/^  tikvora-cli /, "", line)
      split(line, w, " ")
      name = w[1]
      if (name != section) { flush_synopsis(); print ".SS " esc(name); section = name }
      flush_synopsis()
      # "plan show ...": the words before the first option or argument
      # belong to the command.
      cmd = ""; args = line
      while (match(args, /^[a-z][a-z|-]* ?/) && substr(args, 1, RLENGTH) !~ /^(FILE|N|FOLDER)/) {
        cmd = cmd (cmd == "" ? "" : " ") substr(args, 1, RLENGTH)
        sub(/ $/, "", cmd)
        args = substr(args, RLENGTH + 1)
      }
      syn = line
      next
    }
    /^ +\[/ { line = $0; sub(/^ +/, "", line); args = args " " line; next }
    /^      / {
      flush_synopsis()
      line = $0; sub(/^ +/, "", line)
      if (!indesc) { print ".PP"; indesc = 1 }
      else if (breakNext) print ".PP"
      out(esc(line))
      breakNext = (line ~ /[.)]$/ && length(line) < 60)
      next
    }
    END { flush_synopsis() }
  ' | unbreakable
  files_section
  cli_exit_status
  cat <<'ROFF'
.SH EXAMPLES
The nightly send by the week plan of a folder, at 00:05, and what it did:
.PP
.EX
tikvora\-cli plan show \-\-dir /srv/hala2
tikvora\-cli plan timer install \-\-at 00:05 \-\-dir /srv/hala2
tikvora\-cli plan timer status \-\-dir /srv/hala2
sudo loginctl enable\-linger "$USER"
.EE
.PP
Monitoring: exit status 0 only when every marked clock holds its profile as
it is now; the CSV for a monitoring system:
.PP
.EX
tikvora\-cli status \-\-marked \-\-dir /srv/hala2 >/dev/null ||
    echo "some clocks are not up to date"
tikvora\-cli status \-\-format csv \-\-dir /srv/hala2
.EE
.PP
A backup of the set-up, with the log, and its restore:
.PP
.EX
tikvora\-cli backup /var/backups/hala2.zip \-\-with\-log \-\-dir /srv/hala2
tikvora\-cli restore /var/backups/hala2.zip \-\-dir /srv/hala2
.EE
.SH SEE ALSO
.BR Tikvora (1),
.BR systemctl (1),
.BR loginctl (1),
.BR systemd.timer (5)
ROFF
} >"$work/tikvora-cli.1"

# Tikvora(1).
{
  description=$(sed -n '2p' "$work/gui.help")
  name=$(sed -e 's/\.$//' -e 's/^\(.\)/\L\1/' -e 's/:.*//' <<<"$description")
  echo ".TH TIKVORA 1 $date \"Tikvora $version\" \"User Commands\""
  echo ".ad l"
  echo ".SH NAME"
  awk "$roff"'{ out("Tikvora \\- " esc($0)) }' <<<"$name"
  echo ".SH SYNOPSIS"
  sed -n '1s/^Usage: Tikvora \?//p' "$work/gui.help" | awk "$roff"'{ synopsis("Tikvora", $0) }' | unbreakable
  echo ".SH DESCRIPTION"
  awk "$roff"'{ out(esc($0)) }' <<<"$description"
  cat <<'ROFF'
.PP
The window keeps the list of clocks, edits the ten profiles and the week
plan, sends each marked clock its profile over TCP and shows the log of every
transfer.
The help
.RB ( "Pomoc > Sprievodca" )
opens
.I /usr/share/tikvora/Tikvora.html
in the web browser.
The same work from a shell or a timer is
.BR tikvora\-cli (1).
ROFF
  echo ".SH OPTIONS"
  # The option list: an option, two or more blanks, what it does; a line
  # of blanks and words goes on with the one before.
  sed -n '/^  -/,$p' "$work/gui.help" | awk "$roff"'
    /^  -/ {
      line = $0; sub(/^  /, "", line)
      match(line, /   +/)
      print ".TP"
      print "\\fB" esc(substr(line, 1, RSTART - 1)) "\\fR"
      out(esc(substr(line, RSTART + RLENGTH)))
      next
    }
    /^   +/ { line = $0; sub(/^ +/, "", line); out(esc(line)) }
  '
  files_section
  cat <<'ROFF'
.SH EXIT STATUS
.TP
.B 0
the window was closed, or the help or the version was printed.
.TP
.B 1
the program could not start (its error box says why), or
.B \-\-screenshot
could not write its picture.
.TP
.B 2
a usage error: an unknown option or a
.B \-\-dir
that is not a folder.
.SH SEE ALSO
.BR tikvora\-cli (1)
ROFF
} >"$work/Tikvora.1"

# Reproducible pages: no time stamp in the gzip header.
for page in tikvora-cli Tikvora; do
  gzip -9 -n -c "$work/$page.1" >"$out/$page.1.gz"
done
