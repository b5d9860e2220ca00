#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Tikvora
# need. Safe to run again: it updates the package lists and installs only
# when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libquazip1-qt6-dev        # zip archives for the backup of the set-up
  libqt6sql6-sqlite         # the SQLite driver of Qt SQL: the ledger of transfers (Tikvora.db)
  libsqlite3-dev            # SQLite's own interface: a window's read of the ledger stops when asked
  sqlite3                   # the sqlite3 shell: a test holds the ledger's lock with it, as other programs do
  qt6-qpa-plugins           # offscreen and xcb platforms for the windows and their tests
  fonts-dejavu-core         # a font for offscreen rendering
  fonts-wine                # Tahoma, metric-compatible, for the profile editor and the schedule dialog
  fonts-liberation2         # Liberation Sans in place of Arial (log viewer, About box)
  qt6-translations-l10n     # Qt's own texts (Yes, No, file dialogs) in the desktop's language
  xvfb xauth                # a real X server for screenshots and manual checks
  unzip                     # a test extracts the backups with Info-ZIP's unzip
  zip                       # a test restores archives that Info-ZIP's zip makes of a folder
  desktop-file-utils libglib2.0-bin  # a test validates the installed launcher and starts it with gio
  python3                   # scripts/make-text-files.py, which the build runs on the text catalogue
  python3-prometheus-client # an independent parser of the metrics in Prometheus' text format, for their test
  libical-dev pkgconf       # libical: the rings' iCalendar files (tikvora-cli rings --format ics), found with pkg-config
  python3-icalendar         # an independent parser of those iCalendar files, for their test
  poppler-utils             # pdfinfo and pdftoppm: the printed rings' pages counted by a test, and their picture
  sqlite3                   # bench/: the same history query through SQLite's own shell, to compare
  systemd                   # systemctl and systemd-analyze: the week plan's nightly timer and its test
  locales libc-l10n         # the Slovak locale and the C library's Slovak messages: errors in the user's language
  clang-format clang-tidy   # scripts/lint.sh, run by CI
  clang-14 libclang-rt-14-dev  # the fuzzers (preset "fuzz"): clang and its libFuzzer and sanitizer runtimes
  # The Debian package (preset "package", scripts/package-check.sh): its
  # build flags, dependencies and checks; mandoc lints the manual pages and
  # devscripts holds hardening-check.
  dpkg-dev file lintian appstream desktop-file-utils man-db mandoc bash-completion devscripts
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
else
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Slovak locale, in which a test reads the system's reasons of errors.
if ! locale -a | grep -qix 'sk_SK.utf8'; then
  echo "install-deps: generating the locale sk_SK.UTF-8"
  $sudo localedef -i sk_SK -c -f UTF-8 sk_SK.UTF-8
fi
