#!/usr/bin/env bash
# skaldrun's own options print to standard output and end with 0 without a display; a file of that
# name opens instead. Without a display the editor ends with one line saying so and exit code 2
# instead of Qt's abort; a platform that needs no display still starts.
#   help_and_version.sh SKALDRUN VERSION
skaldrun=$1
version=$2
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/prologue.sh" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=none-such

out=$("$skaldrun" --version) || fail "--version ended with $?"
[ "$out" = "skaldrun $version" ] || fail "--version printed '$out'"
for option in --help -h; do
  out=$("$skaldrun" "$option") || fail "$option ended with $?"
  for words in "Usage: skaldrun [FILE]" "skaldrun.bak in the current folder" "character file" "-h, --help"; do
    grep -qF -- "$words" <<<"$out" || fail "$option does not say '$words'"
  done
done

# Without a display: QT_QPA_PLATFORM's value (unset, a platform that needs a server, an unknown
# one, a list of such) and the command line, each with and without a file.
no_display() {  # PLATFORM ARGUMENT...
  local platform=$1 code
  shift
  if [ "$platform" = unset ]; then unset QT_QPA_PLATFORM; else export QT_QPA_PLATFORM=$platform; fi
  DISPLAY='' WAYLAND_DISPLAY='' "$skaldrun" "$@" >out.txt 2>err.txt
  code=$?
  local what="QT_QPA_PLATFORM=$platform skaldrun $*"
  [ $code -eq 2 ] || fail "$what ended with $code, not 2: $(head -c 300 err.txt)"
  [ ! -s out.txt ] || fail "$what wrote to standard output: $(head -c 300 out.txt)"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$what said more than one line: $(head -c 500 err.txt)"
  grep -q "^skaldrun: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).*xvfb-run -a skaldrun" err.txt ||
    fail "$what did not say what is missing: $(head -c 300 err.txt)"
}
printf 'CHR V1.0' >hero.chr
for platform in unset xcb wayland none-such "wayland;xcb" "xcb:foo=1"; do
  no_display "$platform"
  no_display "$platform" hero.chr
done
# A file named like an option is a file to open: the editor starts, and without a display says so.
for option in -h --help --version; do
  : >"./$option"
  no_display unset "$option"
  rm -f "./$option"
done

# A platform that needs no display gets past the check: the editor loads Qt's plugin for it. Its
# process is ended once the plugin is mapped.
for platform in offscreen "wayland;offscreen" "offscreen:fontengine=freetype" minimal; do
  QT_QPA_PLATFORM=$platform "$skaldrun" >out.txt 2>err.txt &
  pid=$!
  plugin=libq${platform##*;}
  plugin=${plugin%%:*}.so
  started=no
  for _ in $(seq 600); do
    if grep -qF "$plugin" "/proc/$pid/maps" 2>/dev/null; then started=yes; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ $started = yes ] || fail "QT_QPA_PLATFORM=$platform: the editor did not start: $(head -c 300 err.txt)"
  ! grep -q "no display" err.txt || fail "QT_QPA_PLATFORM=$platform: the editor said there is no display"
done

[ $failures -eq 0 ] || exit 1
echo "the options answer, and without a display the editor says so"
