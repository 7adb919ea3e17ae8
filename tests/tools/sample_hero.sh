#!/usr/bin/env bash
# samples/hero.chr, the character the README has a newcomer open, is what make_character makes
# with the settings below, byte for byte, and skaldrun-cli shows it as that character.
#   sample_hero.sh MAKE_CHARACTER SKALDRUN_CLI SOURCE_DIR [--write]
# With --write it makes samples/hero.chr afresh instead (after a change to the settings or to
# make_character's character).
set -uo pipefail
make_character=$(realpath "$1")
cli=$(realpath "$2")
sample=$(realpath "$3")/samples/hero.chr
fail() { echo "FAIL: $*" >&2; exit 1; }

# A man, as the player model the character has is a man's.
make() { "$make_character" "$1" name=Hero gender=1; }
if [ "${4:-}" = --write ]; then
  make "$sample" || fail "make_character failed"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make "$work/hero.chr" || fail "make_character failed"
cmp "$sample" "$work/hero.chr" ||
  fail "samples/hero.chr is not what make_character makes now; make it again with: $0 $* --write"
shown=$(cd "$work" && "$cli" show "$sample") || fail "skaldrun-cli show samples/hero.chr ended with $?"
for line in 'name +Hero' 'gender +1 +Male' 'charClass +4 +Thief' 'level1 +7'; do
  grep -qE "^$line\$" <<<"$shown" || fail "skaldrun-cli show samples/hero.chr has no line '$line': $shown"
done
echo "1 passed, 0 failed"
