#!/usr/bin/env bash
# The Windows downloads (scripts/package-windows), as a Windows user gets them, in a Wine prefix
# made for this run only:
# - the installer's tables, read back with msiinfo: the Start menu shortcut working in Documents,
#   the .chr association, the one UpgradeCode, the version;
# - the zip: sound, exactly the four files, texts with Windows line ends, its programs the same as
#   the installer's, and its skaldrun.exe opens a character in a window titled after it;
# - msiexec /i puts the programs into Program Files, the shortcut into the Start menu, the
#   association and the uninstall entry into the registry; opening a .chr through the association
#   starts the editor on it, in the character's folder;
# - an installer of a newer version replaces this one, and msiexec /x of it leaves nothing behind.
# Needs an X server (tests/tools/with-x-server).
#   packages_under_wine.sh VERSION MSI ZIP MAKE_CHARACTER_EXE
version=$1
msi=$(realpath "$2")
zip=$(realpath "$3")
make_character=$(realpath "$4")
wxs=$(realpath "$(dirname "$0")/../../packaging/windows/skaldrun.wxs")
wine=/usr/lib/wine/wine64
upgrade_code='{3199018D-9A6D-47E9-AD2F-1FCF0E0BA084}'
# shellcheck source=tests/e2e/prologue.sh
source "$(dirname "$0")/prologue.sh" || exit 1
at_exit() { WINEPREFIX="$work/prefix" timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null; }
trap 'exit 1' INT TERM
# Wine names Unix files in the Unix locale's encoding: with no locale set (ASCII) no Windows name
# beyond ASCII could be made.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
stop() { echo "FAIL: $*" >&2; exit 1; }

# winemenubuilder would copy the shortcut and the association into the Linux desktop of whoever runs this.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Row of the table TABLE of the installer whose first column is KEY, tab-separated.
row() { msiinfo export "$msi" "$1" | tr -d '\r' | awk -F'\t' -v key="$2" '$1 == key' ; }
has_row() { row "$1" "$2" | grep -qxF "$3" || fail "the $1 table has no row '$3' (it has: $(row "$1" "$2" | tr '\t' ' '))"; }

# --- The installer's tables.
has_row Property ProductVersion $'ProductVersion\t'"$version"
has_row Property UpgradeCode $'UpgradeCode\t'"$upgrade_code"
has_row Property ARPPRODUCTICON $'ARPPRODUCTICON\tskaldrun.ico'
has_row Directory INSTALLDIR $'INSTALLDIR\tProgramFiles64Folder\tSkaldrun'
[ "$(row Shortcut StartMenuSkaldrun | cut -f2,3,5,12)" = $'ProgramMenuFolder\tSkaldrun\t[#SkaldrunExe]\tPersonalFolder' ] ||
  fail "the Start menu shortcut is '$(row Shortcut StartMenuSkaldrun | tr '\t' ' ')'"
registry=$(msiinfo export "$msi" Registry | tr -d '\r' | cut -f2-5)
for value in $'0\t.chr\t\tSkaldrun.Character' \
             $'0\tSkaldrun.Character\t\tSkaldrun character' \
             $'0\tSkaldrun.Character\\DefaultIcon\t\t[#SkaldrunExe],1' \
             $'0\tSkaldrun.Character\\shell\\open\\command\t\t"[#SkaldrunExe]" "%1"'; do
  grep -qxF "$value" <<<"$registry" || fail "the Registry table has no '$value'"
done
# A newer version finds this one by the UpgradeCode and removes it; an older one refuses to run.
msiinfo export "$msi" Upgrade | tr -d '\r' | grep -qxF "$upgrade_code"$'\t\t'"$version"$'\t\t1\t\tWIX_UPGRADE_DETECTED' ||
  fail "no Upgrade row that replaces versions before $version"
msiinfo export "$msi" LaunchCondition | grep -q '^NOT WIX_DOWNGRADE_DETECTED' || fail "no launch condition against a downgrade"

# --- The zip.
unzip -tq "$zip" >/dev/null || fail "unzip -t finds the zip damaged"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt README.txt skaldrun-cli.exe skaldrun.exe " ] || fail "the zip holds $names"
mkdir unpacked && unzip -q "$zip" -d unpacked || stop "could not unpack the zip"
for text in README.txt LICENSE.txt; do
  [ -s "unpacked/$text" ] && ! grep -qv $'\r$' "unpacked/$text" || fail "$text has lines without Windows line ends"
done
grep -q "skaldrun.bak" unpacked/README.txt || fail "README.txt says nothing of the backup"
mkdir extracted && (cd extracted && msiextract "$msi" >/dev/null) || fail "msiextract could not read the installer"
for file in skaldrun.exe skaldrun-cli.exe README.txt LICENSE.txt; do
  cmp -s "unpacked/$file" "extracted/Skaldrun/$file" || fail "the zip's $file is not the installer's"
done

# Waits up to 30 seconds for a window whose title is exactly TITLE to be viewable (the only kind
# X lets have the focus) and prints its id.
window_titled() {
  local pattern window
  # shellcheck disable=SC2001 # one sed is clearer than an expansion per special character
  pattern="^$(sed 's/[][\.*^$]/\\&/g' <<<"$1")\$"
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}
# Closes the editor's window WINDOW as a person does, with Alt+F4, and waits up to 10 seconds for
# its process to end: Windows Installer cannot replace or remove a program that still runs.
close_editor() {
  local pid
  pid=$(xdotool getwindowpid "$1" 2>/dev/null)
  timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key alt+F4
  for _ in $(seq 100); do
    if ! xdotool search --name '^Skaldrun' >/dev/null 2>&1; then
      [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null && return 0
    fi
    sleep 0.1
  done
  fail "the editor did not end on Alt+F4"
}

timeout 120 "$wine" wineboot -i >/dev/null 2>&1 || stop "could not make a Wine prefix"
mkdir characters
timeout 30 "$wine" "$make_character" characters/hero.chr >/dev/null || stop "could not make the character"

# The zip's editor, started as a double-click starts it, in its own folder.
(cd unpacked && exec "$wine" skaldrun.exe ../characters/hero.chr >/dev/null 2>&1) &
editor=$!
window=$(window_titled 'Skaldrun - [hero.chr]') && close_editor "$window" ||
  fail "the zip's skaldrun.exe showed no window titled after hero.chr"
wait "$editor" 2>/dev/null
editor=
[ -f unpacked/skaldrun.bak ] || fail "the zip's skaldrun.exe wrote no skaldrun.bak into the folder it started in"

# --- Installed.
program_files="$WINEPREFIX/drive_c/Program Files/Skaldrun"
# The Start menu of all users on Windows; Wine puts a per-machine shortcut into the user's.
shortcuts=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Skaldrun.lnk"
           "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Skaldrun.lnk")
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
query() { timeout 20 "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }

timeout 120 "$wine" msiexec /i "$msi" /qn || stop "msiexec /i failed"
for file in skaldrun.exe skaldrun-cli.exe README.txt LICENSE.txt; do
  cmp -s "unpacked/$file" "$program_files/$file" || fail "no $file in Program Files\\Skaldrun"
done
shortcut=
for candidate in "${shortcuts[@]}"; do [ -f "$candidate" ] && shortcut=$candidate; done
if [ -z "$shortcut" ]; then
  fail "no Skaldrun.lnk in the Start menu"
else
  # A shell link holds its target and its working folder as UTF-16 strings.
  strings -el "$shortcut" | grep -qxF 'C:\Program Files\Skaldrun\skaldrun.exe' ||
    strings "$shortcut" | grep -qxF 'C:\Program Files\Skaldrun\skaldrun.exe' || fail "the shortcut does not start skaldrun.exe"
  strings -el "$shortcut" | grep -q '^C:\\users\\[^\\]*\\Documents\\\?$' || fail "the shortcut does not start in Documents"
fi
query 'HKCR\.chr' /ve | grep -q 'REG_SZ *Skaldrun\.Character$' || fail ".chr is not Skaldrun.Character"
query 'HKCR\Skaldrun.Character\shell\open\command' /ve |
  grep -qF 'REG_SZ    "C:\Program Files\Skaldrun\skaldrun.exe" "%1"' || fail "no Open command for Skaldrun.Character"
query 'HKCR\Skaldrun.Character\DefaultIcon' /ve | grep -qF 'C:\Program Files\Skaldrun\skaldrun.exe,1' ||
  fail "the character file's icon is not icon 1 of skaldrun.exe"
old_code=$(product_code "$msi")
query "$uninstall\\$old_code" /v DisplayVersion | grep -q "REG_SZ *$version\$" || fail "no uninstall entry for Skaldrun $version"

# A character opened as Explorer opens it: by its association. Without one, start waits on a
# message box of its own, hence the timeout.
timeout 30 "$wine" start /unix "$work/characters/hero.chr" >/dev/null 2>&1
window=$(window_titled 'Skaldrun - [hero.chr]') && close_editor "$window" ||
  fail "opening hero.chr started no editor titled after it"
# Started so, the editor works in the character's folder, as it does from Explorer.
[ -f characters/skaldrun.bak ] || fail "opened through its association, the editor wrote no skaldrun.bak beside hero.chr"

# --- A newer version over it, from the same source and files: it takes the older one's place.
IFS=. read -r major minor patch _ <<<"$version"
newer="$major.${minor:-0}.$(( ${patch:-0} + 1 ))"
wrestool -x --type=14 --name=1 -o extracted/Skaldrun/skaldrun.ico extracted/Skaldrun/skaldrun.exe
(cd extracted/Skaldrun && wixl -a x64 -D "Version=$newer" -o "$work/newer.msi" "$wxs" >/dev/null 2>&1) ||
  stop "could not build the installer of $newer"
timeout 120 "$wine" msiexec /i "$work/newer.msi" /qn || stop "msiexec /i of $newer failed"
new_code=$(product_code "$work/newer.msi")
query "$uninstall\\$new_code" /v DisplayVersion | grep -q "REG_SZ *$newer\$" || fail "no uninstall entry for Skaldrun $newer"
query "$uninstall\\$old_code" >/dev/null && fail "Skaldrun $version is still installed beside $newer"
[ -f "$program_files/skaldrun.exe" ] || fail "the upgrade left no skaldrun.exe"

# --- Uninstalled: nothing of it is left.
timeout 120 "$wine" msiexec /x "$work/newer.msi" /qn || stop "msiexec /x failed"
# shellcheck disable=SC2012 # the names only shown
[ -e "$program_files" ] && fail "Program Files\\Skaldrun is still there: $(ls -A "$program_files" | tr '\n' ' ')"
for candidate in "${shortcuts[@]}"; do [ -e "$candidate" ] && fail "$candidate is still there"; done
for key in 'HKCR\.chr' 'HKCR\Skaldrun.Character' "$uninstall\\$new_code"; do
  query "$key" >/dev/null && fail "$key is still in the registry"
done

[ "$failures" = 0 ] || exit 1
echo "packages_under_wine: all passed"
