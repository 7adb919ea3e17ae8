#!/usr/bin/env bash
# skaldrun-cli.exe on a console: Wine on a terminal (a pseudo-terminal made by script) gives the
# program a console, which it shows on the terminal in the terminal's UTF-8. Names outside every
# ANSI code page read as they are only when the program hands the console UTF-16; the UTF-8 bytes
# themselves would show as letters of the console's code page.
#   cli_console.sh SKALDRUN_CLI_EXE MAKE_CHARACTER_EXE   (in the Wine prefix of WINEPREFIX)
cli=$1
make_character=$2
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/../e2e/prologue.sh" || exit 1
wine=/usr/lib/wine/wine64
export LANG=C.UTF-8

timeout 60 "$wine" "$make_character" hero.chr >/dev/null || fail "could not make the character"
name='Ωμέγα-é.chr'  # letters of one width, none of them in code page 1252 but é
mv hero.chr "$name"

# What the terminal shows of a run: its moves to the right as blanks, without its other escape
# sequences and carriage returns.
on_terminal() {
  local command="$wine \"$cli\""
  for argument in "$@"; do command+=" '$argument'"; done
  timeout 60 script -qec "$command" /dev/null |
    perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g'
  return "${PIPESTATUS[0]}"
}

shown=$(on_terminal show "$name") || fail "show failed: $shown"
grep -Eq "^file +$name\$" <<<"$shown" || fail "the name does not read as it is: $shown"
missing=$(on_terminal show "gone-$name")
[ $? -eq 3 ] || fail "a missing file did not end with exit code 3: $missing"
grep -Fq "skaldrun-cli: gone-$name: Error opening file gone-$name! (" <<<"$missing" ||
  fail "the message does not name the file as it is: $missing"
echo "skaldrun-cli.exe shows names on a console as they are"
