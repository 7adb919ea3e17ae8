#!/usr/bin/env bash
# skaldrun --help and --version print to standard output and end with 0, without a display.
#   help_and_version.sh SKALDRUN VERSION
set -uo pipefail
skaldrun=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=none-such

out=$("$skaldrun" --version) || fail "--version ended with $?"
[ "$out" = "skaldrun $version" ] || fail "--version printed '$out'"
out=$("$skaldrun" --help) || fail "--help ended with $?"
for words in "Usage: skaldrun [FILE]" "skaldrun.bak in the current folder" "character file"; do
  grep -qF "$words" <<<"$out" || fail "--help does not say '$words'"
done
echo "1 passed, 0 failed"
