#!/usr/bin/env bash
# The tree cmake --install makes, as a distribution or a desktop reads it: every file in place, the
# desktop entry, AppStream metadata and MIME type agreeing on one id, one MIME type and one icon
# name, accepted by desktop-file-validate, appstreamcli and update-mime-database, the manual pages
# accepted by man and lexgrog, the completion loadable, the licence beside the documentation.
#   installed_tree.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake=$1
build=$2
source=$3

id=io.github.skaldrun.Skaldrun
mime=application/x-skaldrun-character
mime_icon=${mime//\//-}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
share=$prefix/share

expected=(
  bin/skaldrun
  bin/skaldrun-cli
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/icons/hicolor/scalable/mimetypes/$mime_icon.svg
  share/man/man1/skaldrun.1
  share/man/man1/skaldrun-cli.1
  share/bash-completion/completions/skaldrun-cli
  share/doc/skaldrun/LICENSE
)
for size in 16 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x$size/apps/$id.png share/icons/hicolor/${size}x$size/mimetypes/$mime_icon.png)
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
cmp -s "$share/doc/skaldrun/LICENSE" "$source/LICENSE" || fail "the installed licence is not LICENSE"
grep -q "^Copyright (c) the Skaldrun developers$" "$source/LICENSE" || fail "LICENSE names no copyright holder"

# The desktop entry.
desktop=$share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "the desktop entry's icon is '$(entry Icon)', not $id"
[ "$(entry MimeType)" = "$mime;" ] || fail "the desktop entry opens '$(entry MimeType)', not $mime"
[ "$(entry Exec)" = "skaldrun %f" ] || fail "the desktop entry starts '$(entry Exec)'"

# The AppStream metadata, which names the same id, desktop entry, MIME type and binaries.
metainfo=$share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
for needle in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
              "<mediatype>$mime</mediatype>" "<binary>skaldrun</binary>" "<binary>skaldrun-cli</binary>" \
              "<project_license>MIT</project_license>" "<content_rating type=\"oars-1.1\""; do
  grep -qF "$needle" "$metainfo" || fail "the metainfo lacks $needle"
done
for picture in $(sed -n 's#.*<image>.*/\(docs/[a-z]*\.png\)</image>.*#\1#p' "$metainfo"); do
  [ -f "$source/$picture" ] || fail "the metainfo shows $picture, which the repository does not hold"
done
grep -cE "<screenshot( |>)" "$metainfo" | grep -qx 3 || fail "the metainfo does not show the three pages"

# The MIME type: the database built from it knows the type, its glob and its magic.
grep -qF "type=\"$mime\"" "$share/mime/packages/$id.xml" || fail "the MIME package does not define $mime"
out=$(update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $out"
[ -f "$share/mime/$mime.xml" ] || fail "update-mime-database made no $mime"
grep -q "\*\.chr" "$share/mime/globs2" || fail "the MIME database has no *.chr glob"
grep -qa "CHR V1.0" "$share/mime/magic" || fail "the MIME database has no CHR V1.0 magic"

# The manual pages.
for page in skaldrun skaldrun-cli; do
  file=$share/man/man1/$page.1
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) && [ -z "$out" ] ||
    fail "man --warnings -l $page.1: $out"
  lexgrog "$file" | grep -qF ": \"$page - " || fail "lexgrog finds no NAME line in $page.1"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<<"$rendered" || fail "$page.1 has no section $section"
  done
  grep -q "skaldrun\.bak" <<<"$rendered" || fail "$page.1 does not name the backup skaldrun.bak"
done

# The completion, where bash-completion looks for it by the command's name.
bash -c 'source "$1" && complete -p skaldrun-cli' _ "$share/bash-completion/completions/skaldrun-cli" >/dev/null 2>&1 ||
  fail "the installed completion does not load"

[ $failures -eq 0 ] || exit 1
echo "the installed tree is complete and every validator accepts it"
