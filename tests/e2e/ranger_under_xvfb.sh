#!/usr/bin/env bash
# The real editor under a real X server: started with a ranger whose racial enemy is 0, its window
# is titled after the file, the backup in its folder holds the default enemy (104 at offset 677),
# and Escape sent to the main window ends it with exit code 0 and the file untouched. Then the same
# character under names Qt or the editor would take for options opens as any other file.
#   ranger_under_xvfb.sh SKALDRUN MAKE_CHARACTER
skaldrun=$1
make_character=$2
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/prologue.sh" || exit 1

"$make_character" ranger.chr charClass=12 racialEnemy=0 || fail "could not make the character"
cp ranger.chr original.chr

unset QT_QPA_PLATFORM

# Waits for the window titled after $1.
window_of() { await_window "Skaldrun - \\[$1\\]"; }

end_with_escape() {
  xdotool windowfocus --sync "$window" || fail "could not focus the main window"
  xdotool key --clearmodifiers Escape
  for _ in $(seq 200); do
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$editor" 2>/dev/null && fail "Escape did not end the editor"
  wait "$editor"
  code=$?
  editor=
  [ "$code" = 0 ] || fail "exit code $code"
}

"$skaldrun" ranger.chr &
editor=$!
window_of 'ranger\.chr'

[ -f skaldrun.bak ] || fail "no skaldrun.bak in the editor's folder"
enemy=$(od -An -tu1 -j677 -N1 skaldrun.bak | tr -d ' ')
[ "$enemy" = 104 ] || fail "skaldrun.bak holds $enemy at offset 677, not 104"
end_with_escape
cmp -s ranger.chr original.chr || fail "the character file changed"

for name in -reverse -platform --help; do
  cp original.chr ./"$name"
  "$skaldrun" "$name" &
  editor=$!
  window_of "$name"
  end_with_escape
done
echo "1 passed, 0 failed"
