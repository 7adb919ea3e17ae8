#!/usr/bin/env bash
# Names that are not UTF-8 in the real editor's Open and Save As under a real X server. To Qt the
# name "\xff.chr" reads as U+FFFD ".chr", which is also what "\xef\xbf\xbd.chr" spells: typed into
# Open where only the first is, that name opens that file (the backup then holds its bytes); where
# both are, Open and Save As say the file cannot be opened and neither file is read or written.
#   names_under_xvfb.sh SKALDRUN MAKE_CHARACTER
skaldrun=$1
make_character=$2
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/prologue.sh" || exit 1
unset QT_QPA_PLATFORM

# xdotool types a character missing from the keymap by binding it to a spare key for that one
# press, and the editor may read the key before the binding: U+FFFD gets a key of its own first.
xkbcomp -xkb "$DISPLAY" keymap.xkb 2>/dev/null || fail "could not read the keymap"
sed -i 's/^\( *key <I253> *{ *\[\).*$/\1 UFFFD ] };/' keymap.xkb
grep -q 'key <I253>.*UFFFD' keymap.xkb || fail "no key for U+FFFD in the keymap"
xkbcomp keymap.xkb "$DISPLAY" 2>/dev/null || fail "could not load the keymap"
rm keymap.xkb

mine=$'\xff.chr'
planted=$'\xef\xbf\xbd.chr'
shown=$'\xef\xbf\xbd.chr'

# True once no window whose whole name is $1 is shown, within a second.
gone_soon() {
  for _ in $(seq 20); do
    [ -z "$(xdotool search --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}

# A window just shown takes keys only once Qt has given it the focus, which X does not tell.
settle() { sleep 0.3; }

# Chooses the File menu's entry $1 places below Open by the keyboard, and in the dialog titled $2
# types $3 and presses Enter. The dialog offers to complete a name as it is typed, and Enter
# then takes the completion first: it is pressed again while the dialog stays.
choose_file() {
  xdotool windowfocus --sync "$main" || fail "could not focus the main window"
  local shown
  shown=$(shown_windows)
  xdotool key --clearmodifiers alt+f
  [ -n "$(first_shown_beyond "$shown")" ] || fail "the File menu did not open"
  for _ in $(seq "$1"); do xdotool key --clearmodifiers Down; done
  xdotool key --clearmodifiers Return
  await_window "$2"
  settle
  local dialog=$window
  xdotool windowfocus --sync "$dialog" || fail "could not focus the $2 dialog"
  xdotool type --clearmodifiers "$3"
  for _ in $(seq 3); do
    xdotool key --clearmodifiers Return
    gone_soon "$2" && return
  done
  fail "the $2 dialog took no '$3'"
}

# Answers the box named $1 with Enter.
answer_box() {
  await_window "$1"
  settle
  xdotool windowfocus --sync "$window" || fail "could not focus the box '$1'"
  for _ in $(seq 3); do
    xdotool key --clearmodifiers Return
    gone_soon "$1" && return
  done
  fail "the box '$1' took no Enter"
}

start() {
  "$skaldrun" start.chr &
  editor=$!
  await_window 'Skaldrun - \[start\.chr\]'
  main=$window
}

stop() {
  kill "$editor" 2>/dev/null
  wait "$editor" 2>/dev/null
  editor=
}

"$make_character" start.chr charClass=12 racialEnemy=0 || fail "could not make the character"
"$make_character" "$mine" charClass=12 racialEnemy=1 || fail "could not make the character"
"$make_character" "$planted" charClass=12 racialEnemy=2 || fail "could not make the character"
cp "$mine" mine.orig
cp "$planted" planted.orig
mkdir alone && cp "$mine" start.chr alone/

# Both names present: Open and Save As refuse the name, and the editor keeps start.chr as the
# character it edits and the file it saves to.
start
cp skaldrun.bak start.bak
choose_file 0 Open "$shown"
answer_box 'File Error'
xdotool search --name '^Skaldrun - \[start\.chr\]$' >/dev/null || fail "Open replaced the character"
cmp -s skaldrun.bak start.bak || fail "Open read a file: the backup changed"
choose_file 2 'Save As' "$shown"
answer_box 'File Error'
xdotool search --name '^Skaldrun - \[start\.chr\]$' >/dev/null || fail "Save As took the refused name"
cmp -s "$mine" mine.orig || fail "Save As wrote the file not in UTF-8"
cmp -s "$planted" planted.orig || fail "Save As wrote the planted file"
# shellcheck disable=SC2012 # only counted
[ "$(ls -A | wc -l)" = 8 ] || fail "Save As left a file behind: $(ls -A)"
stop

# Only the name not in UTF-8: Open opens that very file.
cd alone || exit 1
start
rm -f skaldrun.bak
choose_file 0 Open "$shown"
await_window "Skaldrun - \\[$shown\\]"
[ -f skaldrun.bak ] || fail "Open read nothing"
cmp -s skaldrun.bak "$mine" || fail "Open read another file than $mine"
stop
echo "1 passed, 0 failed"
