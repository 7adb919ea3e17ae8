#!/usr/bin/env bash
# The real skaldrun.exe under Wine at 96, 144 and 192 dpi (the prefix's LogPixels), on a
# 1280 x 1024 X server: on each of its three pages the whole window lies inside the work area, and
# no control is cut by its page or a group box or too small for its text in the window's font.
#   scales_under_wine.sh SKALDRUN_EXE LAYOUT_CHECK_EXE CONTROL_AT_EXE MAKE_CHARACTER_EXE
skaldrun=$1
layout_check=$2
control_at=$3
make_character=$4
failures=0
check() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# shellcheck source=tests/e2e/in_a_wine_prefix.sh
source "$(dirname "$0")/in_a_wine_prefix.sh" || exit 1
timeout 30 "$wine" "$make_character" hero.chr >/dev/null || fail "could not make the character"
title='Skaldrun - [hero.chr]'

for dpi in 96 144 192; do
  # Wine reads the resolution when its server starts.
  timeout 30 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null ||
    fail "could not set LogPixels to $dpi"
  timeout 30 /usr/lib/wine/wineserver -w
  "$wine" "$skaldrun" hero.chr >/dev/null 2>&1 &
  editor=$!
  await_window 'Skaldrun - \[hero\.chr\]' 30
  sleep 0.5
  read -r x y <<<"$(timeout 20 "$wine" "$control_at" "$title" SysTabControl32 2>/dev/null | tr -d '\r')"
  [ -n "${y:-}" ] || fail "no tab control at $dpi dpi"
  # The first tab clicked focuses the tab control; the arrow key then moves to the next page (the
  # pointer stays on the window, whose X window then has the keyboard).
  xdotool mousemove "$x" "$y" click 1
  tab=0
  for page in Standard Special Advanced; do
    sleep 0.5
    report=$(timeout 20 "$wine" "$layout_check" "$title" 2>/dev/null | tr -d '\r')
    [ -n "$report" ] || fail "no report of the window at $dpi dpi"
    [ "$(sed -n 's/^tab //p' <<<"$report")" = "$tab" ] || fail "the $page page is not shown at $dpi dpi"
    tab=$((tab + 1))
    read -r _ wl wt wr wb <<<"$(grep '^window ' <<<"$report")"
    read -r _ al at ar ab <<<"$(grep '^workarea ' <<<"$report")"
    echo "$dpi dpi, $page: window ($wl, $wt)-($wr, $wb) $((wr - wl)) x $((wb - wt)), work area ($al, $at)-($ar, $ab)," \
      "window's dpi $(sed -n 's/^dpi //p' <<<"$report")"
    (( wl >= al && wt >= at && wr <= ar && wb <= ab )) ||
      check "$dpi dpi, $page: the window ($wl, $wt)-($wr, $wb) is not inside the work area ($al, $at)-($ar, $ab)"
    while read -r cut; do
      [ -n "$cut" ] && check "$dpi dpi, $page: control ${cut#cut }"
    done <<<"$(grep '^cut ' <<<"$report")"
    xdotool key Right
  done
  kill "$editor" 2>/dev/null
  wait "$editor" 2>/dev/null
  editor=
  timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null
done
[ "$failures" -eq 0 ] || fail "$failures checks failed"
echo "the window fits the work area and no control is cut at 96, 144 and 192 dpi"
