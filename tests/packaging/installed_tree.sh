#!/usr/bin/env bash
# The tree cmake --install makes, as a distribution or a desktop reads it: every file in place, the
# desktop entry, AppStream metadata and MIME type agreeing on one id, one MIME type and one icon
# name, accepted by desktop-file-validate, appstreamcli and update-mime-database, the manual pages
# accepted by man and lexgrog, the completion loadable, the licence beside the documentation.
# Installed by cmake, the tree also holds every file the README's table of the install names; as
# the Debian packages lay it out, the licence is each package's copyright file instead, and the
# system's MIME database, updated by the package's trigger, knows the type.
#   installed_tree.sh CMAKE BUILD_DIR SOURCE_DIR       installs BUILD_DIR into a scratch prefix
#   installed_tree.sh --prefix PREFIX SOURCE_DIR       checks what cmake installed in PREFIX
#   installed_tree.sh --debian PREFIX SOURCE_DIR       checks the installed Debian packages (/usr)
set -uo pipefail

id=io.github.skaldrun.Skaldrun
mime=application/x-skaldrun-character
mime_icon=${mime//\//-}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $1 in
  --prefix | --debian)
    layout=${1#--}
    prefix=$2
    source=$3
    ;;
  *)
    layout=prefix
    source=$3
    prefix=$work/prefix
    "$1" --install "$2" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
    ;;
esac
share=$prefix/share

# dh_installman compresses the manual pages.
man_suffix=
[ "$layout" = debian ] && man_suffix=.gz
expected=(
  bin/skaldrun
  bin/skaldrun-cli
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/mime/packages/$id.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/icons/hicolor/scalable/mimetypes/$mime_icon.svg"
  "share/man/man1/skaldrun.1$man_suffix"
  "share/man/man1/skaldrun-cli.1$man_suffix"
  share/bash-completion/completions/skaldrun-cli
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$id.png" "share/icons/hicolor/${size}x$size/mimetypes/$mime_icon.png")
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
grep -q "^Copyright (c) the Skaldrun developers$" "$source/LICENSE" || fail "LICENSE names no copyright holder"
if [ "$layout" = debian ]; then
  # Debian's machine-readable copyright file: the licence's text and holder, in both packages.
  words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
  licence_text=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | words)
  for package in skaldrun skaldrun-cli; do
    copyright=$share/doc/$package/copyright
    [ -s "$copyright" ] || { fail "$package has no $copyright"; continue; }
    grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$copyright" ||
      fail "$copyright is not machine-readable"
    grep -q "^License: MIT$" "$copyright" || fail "$copyright does not give the MIT licence"
    grep -q "Copyright: .*the Skaldrun developers" "$copyright" || fail "$copyright names no holder"
    [ "$(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ \.\{0,1\}//' | words)" = "$licence_text" ] ||
      fail "$copyright does not hold the text of LICENSE"
  done
  [ ! -e "$share/doc/skaldrun/LICENSE" ] || fail "the licence is installed twice"
else
  cmp -s "$share/doc/skaldrun/LICENSE" "$source/LICENSE" || fail "the installed licence is not LICENSE"
  # Every file and folder the README's table of the install names ("{a,b}" is each of a and b,
  # "…" any one folder).
  # shellcheck disable=SC2016 # the backquotes are the README's
  rows=$(sed -n '/^### Installing/,/^###/s/^| `\([^`]*\)`\(, `\([^`]*\)`\)\{0,1\} |.*/\1 \3/p' "$source/README.md")
  [ "$(wc -l <<<"$rows")" -ge 8 ] || fail "the README's install table lists too little: $rows"
  for entry in $rows; do
    found=no
    for path in $(cd "$share" && eval "printf '%s\n' ${entry//…/*}"); do
      if [ -f "$share/$path" ] || { [ -d "$share/$path" ] && [ -n "$(ls -A "$share/$path")" ]; }; then
        found=yes
      else
        found=no; break
      fi
    done
    [ $found = yes ] || fail "the README's install table names share/$entry, which is not installed"
  done
fi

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
while read -r picture; do
  [ -f "$source/$picture" ] || fail "the metainfo shows $picture, which the repository does not hold"
done < <(sed -n 's#.*<image>.*/\(docs/[a-z]*\.png\)</image>.*#\1#p' "$metainfo")
grep -cE "<screenshot( |>)" "$metainfo" | grep -qx 3 || fail "the metainfo does not show the three pages"

# The MIME type: the database built from it knows the type, its glob and its magic.
grep -qF "type=\"$mime\"" "$share/mime/packages/$id.xml" || fail "the MIME package does not define $mime"
# Built in a scratch copy: the installed tree (/usr, for the packages) stays as installed.
mkdir -p "$work/mime/packages" && cp "$share/mime/packages/$id.xml" "$work/mime/packages/"
databases=("$work/mime")
[ "$layout" = debian ] && databases+=("$share/mime")
out=$(update-mime-database "$work/mime" 2>&1) || fail "update-mime-database: $out"
for database in "${databases[@]}"; do
  [ -f "$database/$mime.xml" ] || fail "the MIME database in $database has no $mime"
  grep -q "\*\.chr" "$database/globs2" || fail "the MIME database in $database has no *.chr glob"
  grep -qa "CHR V1.0" "$database/magic" || fail "the MIME database in $database has no CHR V1.0 magic"
done

# The manual pages.
for page in skaldrun skaldrun-cli; do
  file=$share/man/man1/$page.1$man_suffix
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
echo "the installed tree ($layout) is complete and every validator accepts it"
