#!/usr/bin/env bash
# The web page's tests: the web build's file seam under node (file_access_web_test.cpp, built by
# scripts/build-web), then the page in Debian's chromium (browser_test.mjs) beside the Qt host:
# makes the characters, reads what the Qt host shows of the first one through AT-SPI under an X
# server of its own (qt_controls.py), then runs the browser tests on the built site.
#   tests/web/run.sh SITE SKALDRUN SKALDRUN_CLI MAKE_CHARACTER [SCREENSHOTS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site=$(realpath "$1") skaldrun=$(realpath "$2") cli=$(realpath "$3") make_character=$(realpath "$4")
shots=${5:+$(realpath "$5")}

# The file seam of the web build on its own, under node. Node 18 and 20 fetch the module's wasm by
# themselves, which emscripten 3.1.6 takes for a browser's fetch; without it the file is read.
seam_test="${SKALDRUN_WEB_BUILD:-$here/../../build/web-build}/file_access_web_test.js"
node --no-experimental-fetch "$seam_test"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_character" "$work/ranger.chr" charClass=12 race=3 alignment=0x21 racialEnemy=110
printf 'CHR V0.9 not a character of ours\n' >"$work/bad.chr"
"$here/../tools/with-x-server" 1024x768x24 /usr/bin/python3 "$here/qt_controls.py" "$skaldrun" "$work/ranger.chr" \
  >"$work/qt-controls.json"

[ -d "$here/node_modules/playwright-core" ] || (cd "$here" && npm ci --no-audit --no-fund --silent)
cd "$here"
SKALDRUN_SITE="$site" SKALDRUN_CLI="$cli" SKALDRUN_WORK="$work" SKALDRUN_SHOTS="$shots" \
  node --test browser_test.mjs
