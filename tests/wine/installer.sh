#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer's round trip under Wine, in a fresh prefix on a private X server:
# a silent install; every file of the runnable folder in place, the Start menu
# shortcut and the entry in the installed programs; the program started from the
# shortcut plays the first test to its verdict; a silent uninstall leaves none
# of it behind.
# Usage: installer.sh SETUP.EXE RUNNABLE_FOLDER
set -euo pipefail
setup=$(realpath "$1")
stage=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=wine.sh
source "$here/wine.sh"
# shellcheck source=../../scripts/geometry.sh
source "$here/../../scripts/geometry.sh"

readonly title="Сборник психологических тестов"
readonly patience=30
readonly key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\psytests'
tmp=$(mktemp -d)
cleanup() {
    wine_stop
    xsession_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() {
    echo "FAIL [installer]: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

geometry_load || fail "the window's geometry did not build"
xsession_start "$tmp" || fail "no X server"
wine_start "$tmp" || fail "Wine did not start"
folder="$WINEPREFIX/drive_c/Program Files/Psytests"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тесты.lnk"

step "silent install"
wine "$setup" /S
[ -d "$folder" ] || fail "nothing in C:\\Program Files\\Psytests"
expected=$( (cd "$stage" && find . -type f; echo ./uninstall.exe) | LC_ALL=C sort)
installed=$(cd "$folder" && find . -type f | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$installed") | tail -n +2)"
[ -f "$shortcut" ] || fail "no shortcut «Тесты» in the Start menu"
# Exported to a file: Wine's console would print the Russian name in its own code page.
wine reg export "$key" 'C:\entry.reg' /y >/dev/null 2>&1 || fail "no entry in the installed programs"
entry=$(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/entry.reg" | tr -d '\r')
for value in '"DisplayName"="Психологические тесты"' '"DisplayVersion"="1\.0' \
    '"Publisher"="The psytests developers"' '"UninstallString"=.*uninstall\.exe' \
    '"QuietUninstallString"=.*/S"'; do
    grep -q "$value" <<<"$entry" || fail "the installed programs' entry lacks $value: $entry"
done

step "start from the shortcut and play the first test to its verdict"
# ShellExecute on the shortcut, as Explorer does: its start folder is the install
# folder, where the program finds data\.
wine start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Тесты.lnk"
xsession_window "$title" "$client_h" || fail "no window named \"$title\" within ${patience}s"
wait_for() { xsession_wait_colours "$@" || fail "the window never showed $1${2:+ without $2}"; }
click() { xsession_click "$@"; }
wait_for "#0000FF" # blue titles: the catalogue
click "$title_x" "${title_ys[0]}"
wait_for "#FFFF00" # a yellow question: data\ was found
questions=$(head -n 1 "$folder/data/exin.tst" | tr -dc 0-9)
for n in $(seq "$questions"); do
    # Answers 1 and 2 in turn: two quick clicks on one spot would be a double-click.
    if [ $((n % 2)) -eq 1 ]; then click "$answer_x" "${answer_ys[0]}"; else click "$answer_x" "${answer_ys[1]}"; fi
    sleep 0.1
done
xdotool mousemove 0 0
wait_for "#00FF00 #000000" "#FFFF00" # lime verdict on black, the question gone
# Alt+F4, as a user closes it: keys go to the window under the pointer.
xdotool mousemove $((cx + 100)) $((cy + 100)) key alt+F4
deadline=$((SECONDS + patience))
while pgrep -f 'Psytests.psytests\.exe' >/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end after Alt+F4"
    sleep 0.2
done

step "silent uninstall"
wine "$folder/uninstall.exe" /S
# The uninstaller goes on from a copy of itself in the temporary folder.
deadline=$((SECONDS + patience))
while [ -e "$folder" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
[ ! -e "$folder" ] || fail "left behind: $(cd "$folder" && find . | head)"
[ ! -e "$shortcut" ] || fail "the shortcut is left behind"
if wine reg query "$key" >/dev/null 2>&1; then fail "the installed programs' entry is left behind"; fi
echo "PASS [installer]"
