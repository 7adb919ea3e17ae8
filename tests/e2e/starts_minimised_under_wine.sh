#!/usr/bin/env bash
# The real skaldrun.exe under Wine takes the show command it was started with: "start /min" (as a
# shortcut set to "Minimized" does) starts it minimised on its character, a plain "start" does not.
#   starts_minimised_under_wine.sh SKALDRUN_EXE LAYOUT_CHECK_EXE MAKE_CHARACTER_EXE
skaldrun=$1
layout_check=$2
make_character=$3
# shellcheck source=tests/e2e/in_a_wine_prefix.sh
source "$(dirname "$0")/in_a_wine_prefix.sh" || exit 1
timeout 30 "$wine" "$make_character" hero.chr >/dev/null || fail "could not make the character"
program=$("$wine" winepath -w "$skaldrun" 2>/dev/null | tr -d '\r')
title='Skaldrun - [hero.chr]'

# Prints 1 for a minimised editor window, 0 for another; fails when none comes.
started_as() {
  # Wine's start now and then fails in ShellExecuteEx without starting anything: once more then.
  local said='' status=1
  for _ in 1 2; do
    # To a file: the editor start leaves running would hold a pipe open.
    timeout 30 "$wine" cmd /c start "$@" "$program" hero.chr >start.txt 2>&1
    status=$?
    said=$(tr -d '\r' <start.txt)
    [ "$status" -eq 0 ] && break
    grep -q 'ShellExecuteEx failed' <<<"$said" || break
  done
  [ "$status" -eq 0 ] || fail "start $* failed: $said"
  local report=
  for _ in $(seq 100); do
    report=$(timeout 20 "$wine" "$layout_check" "$title" 2>/dev/null | tr -d '\r')
    [ -n "$report" ] && break
    sleep 0.2
  done
  [ -n "$report" ] || fail "no window titled '$title' after start $*"
  sed -n 's/^iconic //p' <<<"$report"
  xdotool search --name '^Skaldrun - \[hero\.chr\]$' 2>/dev/null | while read -r window; do
    xdotool windowclose "$window" 2>/dev/null || true
  done
  timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null
}

[ "$(started_as /min)" = 1 ] || fail "start /min did not start the editor minimised"
[ "$(started_as)" = 0 ] || fail "a plain start started the editor minimised"
echo "start /min starts the editor minimised, a plain start does not"
