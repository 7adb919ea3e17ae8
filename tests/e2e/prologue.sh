# shellcheck shell=bash
# Sourced by every end-to-end script once it has read its arguments: strict mode, fail() (which
# ends the script; one that counts its failures defines its own after this), a folder of its own
# that is then the current one, and a clean-up at the end that stops the process in $editor when
# one was started, runs the script's own at_exit when it defines one, and removes the folder.
set -uo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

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
# is lost; a slow machine sees that window between its making and its mapping. Fails at once
# when the process in $editor has ended.
await_window() {
  local found='' tries=$((${2:-10} * 20))
  for _ in $(seq "$tries"); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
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
