#!/usr/bin/env bash
# What the README has a newcomer do: scripts/run builds the editor and skaldrun-cli without the
# tests (and, with no display, says so instead of starting it), and cmake --install from the tree it
# made puts in place everything the README's table of the install lists.
#   run_tree.sh CMAKE SOURCE_DIR
set -uo pipefail
cmake=$1
source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SKALDRUN_RUN_BUILD="$work/run" \
  CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" "$source/scripts/run" hero.chr >out.txt 2>err.txt
code=$?
# The editor's own exit code for no display, its own message, then the way to give scripts/run one.
[ $code -eq 2 ] || fail "scripts/run without a display ended with $code: $(tail -c 2000 err.txt)"
grep -q "^skaldrun: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" err.txt || fail "scripts/run said: $(tail -c 500 err.txt)"
grep -q "^scripts/run: to run it without a display: xvfb-run -a .*scripts/run hero.chr$" err.txt || fail "scripts/run said: $(tail -c 500 err.txt)"
grep -q "^scripts/run: building the editor and skaldrun-cli into $work/run (a few minutes" out.txt ||
  fail "scripts/run did not say what it builds before it did: $(head -c 500 out.txt)"
[ -f "$work/run/CMakeCache.txt" ] || fail "scripts/run made no tree in SKALDRUN_RUN_BUILD"
grep -q "SKALDRUN_TESTS:BOOL=OFF" "$work/run/CMakeCache.txt" || fail "scripts/run built the tests"
for program in skaldrun skaldrun-cli; do
  [ -x "$work/run/$program" ] || fail "scripts/run did not build $program"
done
exec "$source/tests/packaging/installed_tree.sh" "$cmake" "$work/run" "$source"
