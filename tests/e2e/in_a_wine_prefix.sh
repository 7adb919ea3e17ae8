# shellcheck shell=bash
# Sourced by the end-to-end tests of the real programs under Wine, after they have read their
# arguments: the prologue of every end-to-end test (tests/e2e/prologue.sh), a Wine prefix made in
# its folder for this run only, and at the end that prefix's Wine server ended.
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/prologue.sh" || exit 1
wine=/usr/lib/wine/wine64
# Wine names Unix files in the Unix locale's encoding: with no locale set (ASCII) no Windows name
# beyond ASCII could be made.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
at_exit() { WINEPREFIX="$work/prefix" timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null; }

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 90 "$wine" wineboot -i >/dev/null 2>&1 || fail "could not make a Wine prefix"
