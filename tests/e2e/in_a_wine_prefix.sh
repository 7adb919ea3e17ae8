# Sourced by the end-to-end tests of the real programs under Wine, after they have read their
# arguments: fail(), a folder of their own that is then the current one, a Wine prefix made in it
# for this run only, and a clean-up at the end that stops the process in $editor when one was
# started there, ends that prefix's Wine server and removes the folder.
wine=/usr/lib/wine/wine64

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
editor=
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  WINEPREFIX="$work/prefix" timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 90 "$wine" wineboot -i >/dev/null 2>&1 || fail "could not make a Wine prefix"
