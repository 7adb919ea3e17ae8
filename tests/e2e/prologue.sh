# shellcheck shell=bash
# Sourced by every end-to-end script once it has read its arguments: strict mode, fail() (which
# ends the script; one that counts its failures defines its own after this), a folder of its own
# that is then the current one, and a clean-up at the end that stops the process in $editor when
# one was started, runs the script's own at_exit when it defines one, and removes the folder.
set -uo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# xdotool reads the text it types and the names it searches for in the locale's encoding, and
# reads window names back through it: a machine with no locale set has ASCII alone. The programs
# under test keep the locale they were given.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }

work=$(mktemp -d)
editor=
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  declare -F at_exit >/dev/null && at_exit
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

# await_window PATTERN [SECONDS]: waits (10 s unless SECONDS) until a window whose whole name
# matches PATTERN is viewable, and puts its id in $window. Viewable, not only made: X refuses the
# focus to a window that is not mapped yet (BadMatch from X_SetInputFocus), and a key sent to it
# is lost; a slow machine sees that window between its making and its mapping. The name is the
# one a window manager shows (_NET_WM_NAME, which getwindowname reads): in a session with no
# locale Qt writes the old WM_NAME, which search --name reads, as UTF-8 bytes marked Latin-1.
# Fails at once when the process in $editor has ended.
await_window() {
  local found='' tries=$((${2:-10} * 20)) id
  for _ in $(seq "$tries"); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ ^$1$ ]] && { found=$id; break; }
    done
    [ -n "$found" ] && break
    if [ -n "$editor" ] && ! kill -0 "$editor" 2>/dev/null; then
      fail "the editor ended while waiting for a window named '$1'"
    fi
    sleep 0.05
  done
  [ -n "$found" ] ||
    fail "no window named '$1' among: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' '|')"
  # shellcheck disable=SC2034 # for the script that sourced this
  window=$found
}

# The windows of the process in $editor that are viewable now, one id a line.
shown_windows() { xdotool search --onlyvisible --pid "$editor" 2>/dev/null | sort; }

# Prints the first window of $editor viewable now that is not among $1 (one id a line), within
# 5 s: a menu or a dialog that a key opened, once it can take the next key.
first_shown_beyond() {
  local found=''
  for _ in $(seq 100); do
    found=$(comm -13 <(echo "$1") <(shown_windows) | head -n 1)
    [ -n "$found" ] && break
    sleep 0.05
  done
  echo "$found"
}
