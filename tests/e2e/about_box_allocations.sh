#!/usr/bin/env bash
# The real editor under a real X server allocates nothing while the About box animates: its heap
# allocations, counted by a preloaded counter (tests/tools/malloc_counter.c), are counted over a
# stretch of SECONDS with the box closed, then over as long with the box open (opened from the
# menu with the keyboard, as a person does), and the second may exceed the first by a small fixed
# slack at most. Counts, not times, are compared. Meanwhile the box is photographed with xwd over
# and over, so that a box that did not animate cannot pass for one that allocates nothing.
#   about_box_allocations.sh SKALDRUN MAKE_CHARACTER MALLOC_COUNTER [SECONDS [--measure]]
# With --measure it only prints both counts (scripts/bench-about).
skaldrun=$1
make_character=$2
counter=$3
seconds=${4:-2}
measure=${5:-}
slack=20
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/prologue.sh" || exit 1
photographer=
at_exit() { [ -n "$photographer" ] && kill "$photographer" 2>/dev/null; }
"$make_character" hero.chr || fail "could not make the character"

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

count="$work/allocations"
SKALDRUN_MALLOC_COUNT="$count" LD_PRELOAD="$counter" "$skaldrun" hero.chr &
editor=$!

allocations() { od -An -tu8 -N8 "$count" | tr -d ' '; }

await_window 'Skaldrun - \[hero\.chr\]'
[ -s "$count" ] || fail "the counter did not count (is $counter a preloadable library?)"
sleep 1  # past the start-up's own work

before=$(allocations)
sleep "$seconds"
closed=$(($(allocations) - before))

# Help menu, About: the File menu by its access key, the next menu, its first item.
xdotool windowfocus --sync "$window" || fail "could not focus the main window"
# Each key once what it acts on is shown: the File menu, then the Help menu.
shown=$(shown_windows)
xdotool key --clearmodifiers alt+f
[ -n "$(first_shown_beyond "$shown")" ] || fail "the File menu did not open"
shown=$(shown_windows)
xdotool key Right
[ -n "$(first_shown_beyond "$shown")" ] || fail "the Help menu did not open"
menus=$(shown_windows)
xdotool key Return
box=$(first_shown_beyond "$menus")
[ -n "$box" ] || fail "the About box did not open"
sleep 1  # past the menu's closing and the box's first paint

(
  i=0
  while :; do
    xwd -silent -id "$box" >"$work/box-$((i % 200)).xwd" 2>/dev/null
    i=$((i + 1))
    sleep 0.02
  done
) &
photographer=$!
before=$(allocations)
sleep "$seconds"
open=$(($(allocations) - before))
kill "$photographer" 2>/dev/null
wait "$photographer" 2>/dev/null
photographer=
kill -0 "$editor" 2>/dev/null || fail "the editor ended with the About box open"
pictures=$(cat "$work"/box-*.xwd 2>/dev/null | wc -c)
distinct=$(for f in "$work"/box-*.xwd; do [ -s "$f" ] && md5sum <"$f"; done | sort -u | wc -l)

echo "heap allocations over $seconds s: $closed with the About box closed, $open with it open"
echo "the open box showed $distinct different pictures"
[ -n "$measure" ] && exit 0
[ "$pictures" -gt 0 ] || fail "could not photograph the About box"
[ "$distinct" -ge 2 ] || fail "the About box did not animate while counted"
[ "$open" -le $((closed + slack)) ] ||
  fail "the open About box allocated $open times in $seconds s, more than $closed (closed) + $slack"
echo "1 passed, 0 failed"
