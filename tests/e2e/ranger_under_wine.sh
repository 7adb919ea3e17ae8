#!/usr/bin/env bash
# The real skaldrun.exe under Wine on a real X server, in a Wine prefix made for this run only:
# started with a ranger whose racial enemy is 0, its window is titled after the file, the backup
# in its folder holds the default enemy (104 at offset 677), the page's controls are the Windows
# controls of their kinds, a Strength typed into Str and saved with File > Save answered Yes
# reaches the file, and Escape ends it with exit code 0.
#   ranger_under_wine.sh SKALDRUN_EXE CONTROL_AT_EXE MAKE_CHARACTER_EXE
skaldrun=$1
control_at=$2
make_character=$3
# shellcheck source=tests/e2e/in_a_wine_prefix.sh
source "$(dirname "$0")/in_a_wine_prefix.sh" || exit 1

timeout 30 "$wine" "$make_character" ranger.chr charClass=12 racialEnemy=0 >/dev/null || fail "could not make the character"
cp ranger.chr original.chr

"$wine" "$skaldrun" ranger.chr >/dev/null 2>&1 &
editor=$!

title='Skaldrun - [ranger.chr]'
await_window 'Skaldrun - \[ranger\.chr\]' 30

[ -f skaldrun.bak ] || fail "no skaldrun.bak in the editor's folder"
enemy=$(od -An -tu1 -j677 -N1 skaldrun.bak | tr -d ' ')
[ "$enemy" = 104 ] || fail "skaldrun.bak holds $enemy at offset 677, not 104"
cmp -s ranger.chr original.chr || fail "the character file changed on load"

spot() { timeout 20 "$wine" "$control_at" "$title" "$1" 2>/dev/null | tr -d '\r'; }
info() { timeout 20 "$wine" "$control_at" "$title" "$1" info 2>/dev/null | tr -d '\r'; }

# The page's controls are real Windows controls: a number-only edit (ES_NUMBER), a drop-down list
# (CBS_DROPDOWNLIST), and radio buttons that only the program checks (BS_RADIOBUTTON, not auto).
read -r class style <<<"$(info 1000)"
[ "$class" = Edit ] && (( 0x$style & 0x2000 )) || fail "Str is '$class' with style $style, not a number-only edit"
read -r class style <<<"$(info 1011)"
[ "$class" = ComboBox ] && (( (0x$style & 3) == 3 )) || fail "the race list is '$class' with style $style"
read -r class style <<<"$(info 1007)"
[ "$class" = Button ] && (( (0x$style & 15) == 4 )) || fail "Male is '$class' with style $style"

# Str (control 1000 of the Standard page): clicked, emptied and typed into as a person would.
read -r x y <<<"$(spot 1000)"
[ -n "${y:-}" ] || fail "no Str edit on the main window"
xdotool mousemove "$x" "$y" click 1
xdotool key --delay 30 End BackSpace BackSpace BackSpace
xdotool type --delay 30 17

xdotool key --delay 100 alt+f s Return
box=
for _ in $(seq 100); do
  box=$(xdotool search --name '^Overwrite$' 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "File > Save asked nothing"
xdotool key Return  # Yes, the box's default button

strength=
for _ in $(seq 100); do
  strength=$(od -An -tu1 -j668 -N1 ranger.chr | tr -d ' ')
  [ "$strength" = 17 ] && break
  sleep 0.1
done
[ "$strength" = 17 ] || fail "ranger.chr holds Str $strength after the save, not 17"
enemy=$(od -An -tu1 -j677 -N1 ranger.chr | tr -d ' ')
[ "$enemy" = 104 ] || fail "the saved ranger holds $enemy at offset 677, not 104"

# The main window itself takes the focus by a click beside its controls, then Escape ends it.
read -r x y <<<"$(spot 0)"
xdotool mousemove "$x" "$y" click 1
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "Escape did not end the editor"
wait "$editor"
code=$?
editor=
[ "$code" = 0 ] || fail "exit code $code"
echo "1 passed, 0 failed"
