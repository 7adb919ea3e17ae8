#!/usr/bin/env bash
# skaldrun-cli as cmake --install puts it in place: installed next to skaldrun, it runs from
# there, changes a character by the editor's rules and shows it.
#   installed_cli.sh CMAKE BUILD_DIR MAKE_CHARACTER
set -uo pipefail
cmake=$1
build=$2
make_character=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
cli="$work/prefix/bin/skaldrun-cli"
[ -x "$cli" ] || fail "no skaldrun-cli in $work/prefix/bin"
[ -x "$work/prefix/bin/skaldrun" ] || fail "skaldrun-cli is not next to skaldrun"

cd "$work" || exit 1
[ "$("$cli" --version)" = "skaldrun-cli 2.1" ] || fail "wrong version"
"$make_character" hero.chr charClass=2 strength=12 || fail "could not make the character"
"$cli" set hero.chr strength=30 charClass=Ranger || fail "set failed"
"$cli" show hero.chr > shown.txt || fail "show failed"
grep -Eq '^strength +25$' shown.txt || fail "strength was not capped at 25: $(cat shown.txt)"
grep -Eq '^racialEnemy +104 +Carrion Crawler$' shown.txt || fail "no default enemy: $(cat shown.txt)"
[ ! -e skaldrun.bak ] || fail "a backup was written without --backup"
echo "installed skaldrun-cli works"
