#!/usr/bin/env bash
# The manual pages say everything the programs themselves list: skaldrun-cli(1) every command and
# option of every command's --help, every NAME of set --help and every exit code of the help's
# footer; skaldrun(1) every command of the menu.
#   manual_pages.sh SKALDRUN_CLI MAN_DIR SOURCE_DIR
set -uo pipefail
cli=$1
man_dir=$2
source=$3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

render() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_dir/$1.1" 2>/dev/null; }
cli_page=$(render skaldrun-cli)
editor_page=$(render skaldrun)
[ -n "$cli_page" ] && [ -n "$editor_page" ] || { echo "FAIL: the pages do not render" >&2; exit 1; }

# The items of one section of CLI11's help ("Options:"), first word of each, split at commas.
help_items() { sed -n "/^$1:/,/^\$/s/^  \([^ ]\+\).*/\1/p" | tr ',' '\n'; }

commands=$("$cli" --help | help_items Subcommands)
[ -n "$commands" ] || fail "skaldrun-cli --help lists no command"
for option in $("$cli" --help | help_items Options); do
  grep -qF -- "$option" <<<"$cli_page" || fail "skaldrun-cli.1 does not document $option"
done
for command in $commands; do
  grep -qE "^ +$command( |$)" <<<"$cli_page" || fail "skaldrun-cli.1 does not document the command $command"
  for option in $("$cli" "$command" --help | help_items Options); do
    grep -qF -- "$option" <<<"$cli_page" || fail "skaldrun-cli.1 does not document $command's $option"
  done
done

# COLUMNS wide enough for each page's NAMEs to stay on one line.
for name in $(COLUMNS=1000 "$cli" set --help | sed -n 's/^  \(Standard\|Special\|Advanced\): //p'); do
  grep -qw -- "$name" <<<"$cli_page" || fail "skaldrun-cli.1 does not list the NAME $name"
  # and has an item of its own that says what it takes
  grep -qE -- "^ +$name\$" <<<"$cli_page" || fail "skaldrun-cli.1 does not say what the NAME $name takes"
done
grep -qF "0 to 25 (the editor's cap)" <<<"$cli_page" || fail "skaldrun-cli.1 does not give the abilities' cap"

exit_status=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<<"$cli_page")
codes=$("$cli" --help | sed -n 's/^Exit codes: //p' | grep -oE '(^|, )[0-9]+' | grep -oE '[0-9]+')
[ -n "$codes" ] || fail "skaldrun-cli --help names no exit code"
for code in $codes; do
  grep -qE "^ +$code$" <<<"$exit_status" || fail "skaldrun-cli.1 does not explain exit code $code"
done

# The menu's commands as the menu table spells them, without access keys or shortcut labels.
menu_items=$(grep -oE '"&[^"\\]+' "$source/resources/menu.h" | sed 's/^"&//; s/\.\.\.$//' | grep -v '^?$')
[ -n "$menu_items" ] || fail "no menu item found in resources/menu.h"
while read -r item; do
  grep -qF -- "$item" <<<"$editor_page" || fail "skaldrun.1 does not document the menu item $item"
done <<<"$menu_items"

[ $failures -eq 0 ] || exit 1
echo "the manual pages document every command, option, NAME, exit code and menu item"
