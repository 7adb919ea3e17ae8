#!/usr/bin/env bash
# skaldrun.exe --version and --help where a Windows person sees them: a windowed program has no
# console of its own, so started from cmd the text appears on cmd's console, and started as
# Explorer starts a program (ShellExecute from a process without a console) it is a message box.
#   editor_options_under_wine.sh SKALDRUN_EXE VERSION
skaldrun=$1
version=$2
# shellcheck source=tests/e2e/in_a_wine_prefix.sh
source "$(dirname "$0")/in_a_wine_prefix.sh" || exit 1
cp "$skaldrun" skaldrun.exe

# On cmd's console, a terminal made by script: what the terminal shows, its moves to the right as
# blanks, without its other escape sequences and carriage returns.
for option in --version --help; do
  shown=$(timeout 60 script -qec "$wine cmd /c skaldrun.exe $option" /dev/null |
          perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g')
  case $option in
    --version) grep -qx "skaldrun $version" <<<"$shown" || fail "cmd's console shows no version: $shown" ;;
    --help) grep -q '^Usage: skaldrun \[FILE\]$' <<<"$shown" || fail "cmd's console shows no help: $shown" ;;
  esac
done

# As Explorer starts it: a message box with the answer, which OK closes; exit code 0.
program=$("$wine" winepath -w "$work/skaldrun.exe" 2>/dev/null | tr -d '\r')
# rundll32 ends once it has started the program, so it is not the editor the wait watches.
"$wine" rundll32.exe shell32.dll,ShellExec_RunDLL "$program" --version </dev/null >/dev/null 2>&1 &
await_window Skaldrun 30
xdotool key --window "$window" Return 2>/dev/null
for _ in $(seq 100); do
  xdotool search --name '^Skaldrun$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --name '^Skaldrun$' >/dev/null 2>&1 && fail "OK did not close the message box"
echo "skaldrun.exe --version and --help answer on cmd's console and in a message box"
