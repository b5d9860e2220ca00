#!/usr/bin/env bash
# Format and lint checks: fails on a file that clang-format would change, and
# (unless --format is given) runs clang-tidy (warnings as errors) on the sources of src/ against the dev
# build's compile commands (configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: clang-format: ${#sources[@]} files unchanged"
[ "${1:-}" = "--format" ] && exit 0

[ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
mapfile -t units < <(git ls-files 'src/*.cpp')
# The Qt-generated sources (moc, rcc) are not ours: only src/ is checked.
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet --warnings-as-errors='*'
echo "lint: clang-tidy: ${#units[@]} files clean"
