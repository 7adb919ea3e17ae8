#!/usr/bin/env bash
# skaldrun-cli's bash completion as bash runs it: the file is sourced and the completion function
# asked for each line below, the words split as readline splits them (at blanks, and at = while =
# is a word break). Every NAME the program lists is offered, and every list entry offered is one
# that set then takes.
#   completion.sh COMPLETION SKALDRUN_CLI MAKE_CHARACTER
set -uo pipefail
completion=$1
cli=$2
make_character=$3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir saves
touch hero.chr HERO2.CHR skaldrun.bak notes.txt saves/ranger.chr

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: cannot source $completion" >&2; exit 1; }
[ "$(complete -p skaldrun-cli)" = "complete -F _skaldrun_cli skaldrun-cli" ] || fail "not registered for skaldrun-cli"

# Splits LINE into COMP_WORDS as readline does: at unescaped blanks, and around each = when = is in
# COMP_WORDBREAKS; a line ending in a blank asks for a new word.
split_line() {
  local line=$1 word='' c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == "\\" ]]; then
      word+=${line:i:2}
      ((i++))
    elif [[ $c == ' ' ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      word=
    elif [[ $c == '=' && $COMP_WORDBREAKS == *=* ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      COMP_WORDS+=("=")
      word=
    else
      word+=$c
    fi
  done
  COMP_WORDS+=("$word")
  [[ -z $word && ${COMP_WORDS[-2]:-} == "=" ]] && unset 'COMP_WORDS[-1]'
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
}

# Prints the completions of LINE, sorted, one a line.
complete_line() {
  split_line "$1"
  COMPREPLY=()
  _skaldrun_cli skaldrun-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
  local line=$1 want got
  want=$(printf '%s\n' "${@:2}" | LC_ALL=C sort)
  got=$(complete_line "$line")
  [ "$got" = "$want" ] || fail "'$line' (word breaks '$COMP_WORDBREAKS'): got [${got//$'\n'/|}], want [${want//$'\n'/|}]"
}

# Both the default word breaks and breaks without =, as some setups have them.
for breaks in $' \t\n"\'><=;|&(:' $' \t\n"\'><;|&('; do
  COMP_WORDBREAKS=$breaks
  before=
  [[ $breaks == *=* ]] || before=1
  v() { if [[ -n $before ]]; then echo "$1=$2"; else echo "$2"; fi; }

  # line                                           completions
  expect "skaldrun-cli "                           show set diff apply
  expect "skaldrun-cli s"                          show set
  expect "skaldrun-cli --v"                        --version
  expect "skaldrun-cli show "                      hero.chr HERO2.CHR skaldrun.bak saves
  expect "skaldrun-cli show --j"                   --json
  expect "skaldrun-cli diff hero.chr sav"          saves
  expect "skaldrun-cli set --o"                    --output
  expect "skaldrun-cli set hero.chr --output no"   notes.txt
  expect "skaldrun-cli set hero.chr --output=no"   notes.txt
  expect "skaldrun-cli set --output x.chr "        hero.chr HERO2.CHR skaldrun.bak saves
  expect "skaldrun-cli set hero.chr ra"            race= racialEnemy=
  expect "skaldrun-cli set hero.chr STEA"          Stealth=
  expect "skaldrun-cli set hero.chr openl"         OpenLocks=
  expect "skaldrun-cli set hero.chr RacialE"       racialEnemy=
  expect "skaldrun-cli set hero.chr racialenemy=carr" "$(v racialenemy 'Carrion\ Crawler')"
  expect "skaldrun-cli set hero.chr GENDER=f"      "$(v GENDER Female)"
  expect "skaldrun-cli set hero.chr strength=3 sa" saveDeath= saveWands= savePolymorph= saveBreath= saveSpell=
  expect "skaldrun-cli set hero.chr gender="       "$(v gender Male)" "$(v gender Female)"
  expect "skaldrun-cli set hero.chr maxQuantities=" "$(v maxQuantities 0)" "$(v maxQuantities 1)"
  expect "skaldrun-cli set hero.chr strength="
  expect "skaldrun-cli set hero.chr nosuch="
  expect "skaldrun-cli set hero.chr racialEnemy=Ca" "$(v racialEnemy 'Carrion\ Crawler')"
  expect "skaldrun-cli set hero.chr racialEnemy=Carrion\\ C" "$(v racialEnemy 'Carrion\ Crawler')"
  expect "skaldrun-cli set hero.chr charClass=Cleric/" "$(v charClass Cleric/Mage)" "$(v charClass Cleric/Ranger)"
  expect "skaldrun-cli set hero.chr alignment=Lawful\\ " "$(v alignment 'Lawful\ Good')" \
         "$(v alignment 'Lawful\ Neutral')" "$(v alignment 'Lawful\ Evil')"
done
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'

# Every NAME that set --help lists is offered, and nothing else.
# COLUMNS wide enough for each page's NAMEs to stay on one line.
names=$(COLUMNS=1000 "$cli" set --help | sed -n 's/^  \(Standard\|Special\|Advanced\): //p' | tr ' ' '\n' | sed 's/$/=/' | LC_ALL=C sort)
[ -n "$names" ] || fail "set --help lists no NAME"
[ "$(complete_line "skaldrun-cli set hero.chr ")" = "$names" ] || fail "the NAMEs offered are not those set --help lists"

# Every entry offered for a list, typed as the completion writes it, is taken by set, and its own
# prefix completes to it.
"$make_character" hero.chr charClass=2 >/dev/null || fail "could not make a character"
for name in race charClass alignment racialEnemy specialist playerModel; do
  mapfile -t offered < <(complete_line "skaldrun-cli set hero.chr $name=")
  [ ${#offered[@]} -gt 1 ] || fail "$name: no entries offered"
  class=Fighter
  [ "$name" = racialEnemy ] && class=Ranger
  [ "$name" = specialist ] && class=Mage
  for escaped in "${offered[@]}"; do
    value=${escaped//\\/}
    # A NAME is given once: the class list's own entries go without the class that enables a list.
    enabling=("charClass=$class")
    [ "$name" = charClass ] && enabling=()
    "$cli" set hero.chr --output out.chr --force --quiet "${enabling[@]}" "$name=$value" 2>err.txt ||
      fail "$name: set refused the offered entry '$value': $(cat err.txt)"
    complete_line "skaldrun-cli set hero.chr $name=${escaped:0:${#escaped}-1}" | grep -qxF -- "$escaped" ||
      fail "$name: '${escaped:0:${#escaped}-1}' does not complete to '$escaped'"
  done
done

[ $failures -eq 0 ] || exit 1
echo "the completion offers the commands, options, files, NAMEs and list entries"
