#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine, as Windows users meet it, in one prefix on a private
# X server:
#   - its manifest asks for no rights (asInvoker), the uninstaller's neither;
#     its call that asks for them (starting itself again) works;
#   - a silent install for the current user: the user's Programs folder, HKCU,
#     the user's Start menu, nothing for all users;
#   - a silent install for all users (/ALLUSERS): Program Files, HKLM, the
#     common Start menu;
#   - each installed program started from another folder, from the command line
#     and from a shortcut without a start folder, and played to a verdict;
#   - silent uninstalls leaving nothing of either;
#   - an upgrade from an older version with one more file (a stale Qt plugin)
#     while that version runs: the program is closed, the stale file goes, the
#     user's own file stays; installing the same version again repairs; the
#     uninstaller then leaves only the user's file;
#   - an interactive install and uninstall driven page by page, each page kept
#     as a picture in PAGES_FOLDER (to be read for its Russian): a desktop
#     shortcut chosen, «Запустить программу» left ticked, and the uninstaller
#     asking to close the program so started.
# Usage: installs.sh SETUP.EXE RUNNABLE_FOLDER [PAGES_FOLDER]
set -euo pipefail
setup=$(realpath "$1")
stage=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xsession.sh
source "$root/scripts/xsession.sh"
# shellcheck source=../../scripts/geometry.sh
source "$root/scripts/geometry.sh"
# shellcheck source=wine.sh
source "$here/wine.sh"

readonly patience=30
readonly uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\psytests'
readonly wizard='Установка программы «Психологические тесты»'
readonly unwizard='Удаление программы «Психологические тесты»'
tmp=$(mktemp -d)
pages=$(realpath -m "${3:-$tmp/pages}")
cleanup() {
    wine_stop
    xsession_stop
    rm -rf "$tmp"
}
fail() {
    echo "FAIL [installs]: $*" >&2
    exit 1
}
trap cleanup EXIT
trap 'exit 130' INT TERM
set -E
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR
step() { echo "-- $* (at ${SECONDS}s)"; }

# Built while Wine starts: the older version (the same folder with one more Qt
# plugin, under 0.9; quickly compressed), the test's shortcut maker and the
# installer's call that asks for rights.
build_helpers() {
    local old_stage=$tmp/old/psytests-0.9
    mkdir -p "$tmp/old"
    cp -r "$stage" "$old_stage"
    mkdir -p "$old_stage/styles"
    cp "$stage/platforms/qwindows.dll" "$old_stage/styles/qwindowsvistastyle.dll"
    "$root/packaging/windows/installer.sh" "$old_stage" 0.9 "$tmp/old/setup-0.9.exe" \
        -V1 -X"SetCompressor /FINAL zlib"
    makensis -V2 -DOUTFILE="$tmp/shortcut.exe" "$here/shortcut.nsi"
    makensis -V2 -DOUTFILE="$tmp/elevate.exe" -DNSH="$root/packaging/windows/elevate.nsh" "$here/elevate.nsi"
}
build_helpers >"$tmp/helpers.log" 2>&1 &
helpers=$!

geometry_load || fail "the window's geometry did not build"
xsession_start "$tmp" || fail "no X server"
wine_start "$tmp" || fail "Wine did not start"
wait $helpers || fail "the test's installers were not built: $(cat "$tmp/helpers.log")"
c=$WINEPREFIX/drive_c
user=$(find "$c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -n 1)
user_dir=$c/users/$user/AppData/Local/Programs/Psytests
user_menu=$c/users/$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Тесты.lnk
user_desktop=$c/users/$user/Desktop/Тесты.lnk
all_dir=$c/Program\ Files/Psytests
all_menu=$c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Тесты.lnk
elsewhere=$tmp/elsewhere
mkdir -p "$elsewhere"

# A Linux path under the prefix's drive C: as Windows programs see it.
on_c() { local p=${1#"$c"}; printf 'C:%s' "${p//\//\\}"; }

manifest_level() { grep -ao 'requestedExecutionLevel level="[A-Za-z]*"' "$1" | cut -d'"' -f2 | sort -u; }

same_files() { # FOLDER EXTRA...: the runnable folder's files, the uninstaller and EXTRA
    local expected installed
    expected=$( (cd "$stage" && find . -type f; echo ./uninstall.exe; for e in "${@:2}"; do echo "./$e"; done) |
        LC_ALL=C sort)
    installed=$(cd "$1" && find . -type f | LC_ALL=C sort)
    [ "$installed" = "$expected" ] ||
        fail "$1 differs from the runnable folder: $(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]' | head)"
}

entry() { # HKCU|HKLM: the installed programs' entry, UTF-8 (the console would garble it)
    rm -f "$c/entry.reg"
    wine reg export "$1\\$uninstall_key" 'C:\entry.reg' /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$c/entry.reg" | tr -d '\r'
}

check_entry() { # HIVE FOLDER VERSION
    local text value
    text=$(entry "$1") || fail "no entry in $1 for the installed programs"
    for value in '"DisplayName"="Психологические тесты"' "\"DisplayVersion\"=\"$3\"" \
        '"Publisher"="Разработчики программы «Психологические тесты»"' \
        "\"InstallLocation\"=\"$(on_c "$2" | sed 's/\\/\\\\\\\\/g')\"" \
        '"UninstallString"=.*uninstall\.exe' '"QuietUninstallString"=.*/S"'; do
        grep -q "$value" <<<"$text" || fail "$1's entry lacks $value: $text"
    done
}

no_entry() { ! wine reg query "$1\\$uninstall_key" >/dev/null 2>&1; }

uninstall_quietly() { # HIVE FOLDER: waits for the copy the uninstaller goes on from
    wine "$2/uninstall.exe" /S
    local deadline=$((SECONDS + patience))
    until no_entry "$1"; do
        [ $SECONDS -lt $deadline ] || fail "the uninstaller of $2 did not finish"
        sleep 0.3
    done
}

program_running() { # in this prefix: other runs of Wine may run the program too
    local pid
    for pid in $(pgrep -f 'Psytests.psytests\.exe' || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}

# Everything that knows the program's window is in these two functions: its
# title and client height, where its titles and answers are, its colours, how it
# is closed. program_window waits for it (xsession_window's variables set);
# play_to_verdict also plays the first test to its verdict and closes it with
# Alt+F4.
program_window() { xsession_window "Сборник психологических тестов" "$client_h"; }

play_to_verdict() { # HOW (for the messages)
    local questions n deadline
    program_window || fail "$1: no window of the program within ${patience}s"
    xsession_wait_colours "#0000FF" || fail "$1: no catalogue (blue titles)"
    xsession_click "$title_x" "${title_ys[0]}"
    xsession_wait_colours "#FFFF00" || fail "$1: no question: data\\ was not found"
    questions=$(head -n 1 "$stage/data/exin.tst" | tr -dc 0-9)
    for n in $(seq "$questions"); do
        # Answers 1 and 2 in turn: two quick clicks on one spot would be a double-click.
        if [ $((n % 2)) -eq 1 ]; then xsession_click "$answer_x" "${answer_ys[0]}"; else xsession_click "$answer_x" "${answer_ys[1]}"; fi
        sleep 0.1
    done
    xdotool mousemove 0 0
    xsession_wait_colours "#00FF00 #000000" "#FFFF00" || fail "$1: no verdict (lime on black)"
    # Keys go to the window under the pointer.
    xdotool mousemove $((cx + 100)) $((cy + 100)) key alt+F4
    deadline=$((SECONDS + patience))
    while program_running; do
        [ $SECONDS -lt $deadline ] || fail "$1: the program did not end after Alt+F4"
        sleep 0.2
    done
}

play_from_elsewhere() { # FOLDER: from the command line, then from a shortcut without a start folder
    local exe link
    exe=$(on_c "$1/psytests.exe")
    (cd "$elsewhere" && wine "$exe" >/dev/null 2>&1 &)
    play_to_verdict "started as $exe from $(windows_path "$elsewhere")"
    link="C:\\users\\Public\\mine.lnk"
    SHORTCUT_LINK=$link SHORTCUT_TARGET=$exe wine "$tmp/shortcut.exe"
    [ -f "$c/users/Public/mine.lnk" ] || fail "no shortcut made for the test"
    # No start folder in it: the folder of the program is named only with its name.
    if strings -el "$c/users/Public/mine.lnk" | grep -qxF "$(on_c "$1")"; then
        fail "the test's shortcut has a start folder"
    fi
    (cd "$elsewhere" && wine start "$link" >/dev/null 2>&1)
    play_to_verdict "started from a shortcut without a start folder to $exe"
    rm -f "$c/users/Public/mine.lnk"
}

step "the installer and the uninstaller ask for no rights"
[ "$(manifest_level "$setup")" = asInvoker ] || fail "the installer's manifest asks for $(manifest_level "$setup")"

step "asking for rights: the installer's call starts a copy through runas and passes on its exit code"
status=0
wine "$tmp/elevate.exe" || status=$?
[ $status -eq 42 ] || fail "the copy started with rights ended with $status, not 42"

step "silent install for the current user"
wine "$setup" /S
[ -d "$user_dir" ] || fail "nothing in %LOCALAPPDATA%\\Programs\\Psytests"
same_files "$user_dir"
[ "$(manifest_level "$user_dir/uninstall.exe")" = asInvoker ] || fail "the uninstaller asks for rights"
[ ! -e "$all_dir" ] || fail "a per-user install wrote to Program Files"
check_entry HKCU "$user_dir" 1.0
no_entry HKLM || fail "a per-user install wrote the machine's installed programs"
[ -f "$user_menu" ] || fail "no shortcut «Тесты» in the user's Start menu"
[ ! -e "$all_menu" ] || fail "a per-user install wrote to the common Start menu"
[ ! -e "$user_desktop" ] || fail "a desktop shortcut nobody asked for"
play_from_elsewhere "$user_dir"

step "silent install for all users"
wine "$setup" /S /ALLUSERS
[ -d "$all_dir" ] || fail "nothing in C:\\Program Files\\Psytests"
same_files "$all_dir"
check_entry HKLM "$all_dir" 1.0
[ -f "$all_menu" ] || fail "no shortcut «Тесты» in the common Start menu"
play_from_elsewhere "$all_dir"

step "the silent uninstall for the current user leaves nothing and the other installation alone"
uninstall_quietly HKCU "$user_dir"
for left in "$user_dir" "$user_menu"; do
    [ ! -e "$left" ] || fail "left behind: $left"
done
same_files "$all_dir"
check_entry HKLM "$all_dir" 1.0

step "upgrade from 0.9 with a stale plugin while it runs"
# With an installation for all users present, /S still installs for the user.
wine "$tmp/old/setup-0.9.exe" /S
check_entry HKCU "$user_dir" 0.9
[ -f "$user_dir/styles/qwindowsvistastyle.dll" ] || fail "the older version lacks its extra file"
printf '1\n2\n' >"$user_dir/data/mine.tst"
(cd "$user_dir" && wine "$(on_c "$user_dir/psytests.exe")" >/dev/null 2>&1 &)
program_window || fail "the older version did not start"
program_running || fail "the older version's process was not found"
wine "$setup" /S
! program_running || fail "the installer left the running program open"
same_files "$user_dir" data/mine.tst
check_entry HKCU "$user_dir" 1.0
[ ! -e "$user_dir/styles" ] || fail "the upgrade left the older version's files: $(ls "$user_dir/styles")"

step "the same version installed again repairs"
rm "$user_dir/data/exin.tst" "$user_dir/platforms/qwindows.dll"
wine "$setup" /S
same_files "$user_dir" data/mine.tst

step "the uninstaller leaves only the user's file"
uninstall_quietly HKCU "$user_dir"
[ "$(cd "$user_dir" && find . -type f)" = ./data/mine.tst ] ||
    fail "after uninstalling: $(cd "$user_dir" && find . | head)"
[ ! -e "$user_menu" ] || fail "the Start menu shortcut is left behind"
rm -r "$user_dir"

step "the silent uninstall for all users leaves nothing"
same_files "$all_dir"
uninstall_quietly HKLM "$all_dir"
for left in "$all_dir" "$all_menu"; do
    [ ! -e "$left" ] || fail "left behind: $left"
done

# The wizard's window: its buttons sit in the bottom right corner at fixed
# distances from it.
wizard_window() { # TITLE: waits for it; sets win_x win_y win_w win_h
    local deadline=$((SECONDS + patience)) w X Y WIDTH HEIGHT SCREEN WINDOW
    until w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$w" ]; do
        [ $SECONDS -lt $deadline ] || fail "no window \"$1\""
        sleep 0.2
    done
    eval "$(xdotool getwindowgeometry --shell "$w")"
    win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}
# Two pictures of one page: the licence's text box blinks its caret, so a few
# pixels may differ.
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" -le 40 ] 2>/dev/null; }
page_shot='' clicked_next=''
page() { # TITLE NAME [READY...]: waits for READY (a command) to succeed and a new
    # page to settle, and keeps its picture as NAME.png
    local deadline=$((SECONDS + patience)) a=$tmp/a.png b=$tmp/b.png
    until [ $# -le 2 ] || "${@:3}" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "not ready for $2: ${*:3}"
        sleep 0.3
    done
    local again=$((SECONDS + 5))
    wizard_window "$1"
    while :; do
        sleep 0.4
        import -silent -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$a"
        sleep 0.4
        import -silent -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$b"
        if same_picture "$a" "$b" && ! { [ -n "$page_shot" ] && same_picture "$b" "$page_shot"; }; then break; fi
        [ $SECONDS -lt $deadline ] || fail "the page before $2 did not change"
        # A click that came while the wizard was still settling can be lost (once
        # in a clean run): the old page, unchanged for seconds, gets it again.
        if [ "$clicked_next" = yes ] && [ $SECONDS -ge $again ] && same_picture "$b" "$page_shot"; then
            next
            again=$deadline
        fi
    done
    mkdir -p "$pages"
    cp "$b" "$pages/$2.png"
    page_shot=$pages/$2.png
}
message_box() { # TITLE NAME: a box over the wizard, of the same title; kept as NAME.png
    # shellcheck disable=SC2034 # set by getwindowgeometry --shell
    local deadline=$((SECONDS + patience)) w X Y WIDTH HEIGHT SCREEN WINDOW
    while :; do
        for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$WIDTH" -lt "$win_w" ] && break 2
        done
        [ $SECONDS -lt $deadline ] || fail "no message box \"$1\""
        sleep 0.2
    done
    sleep 0.5
    import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$pages/$2.png"
    # The first of the two buttons centred at its foot: «Да».
    clicked_next=''
    xdotool mousemove $((X + WIDTH / 2 - 45)) $((Y + HEIGHT - 20)) click 1
}
press() { clicked_next=''; xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1; }
next() { press $((win_w - 142)) $((win_h - 21)); clicked_next=yes; } # «Далее», «Установить», «Готово», «Удалить»

step "interactive install, page by page (pictures in $pages)"
(cd "$elsewhere" && wine "$setup" >/dev/null 2>&1 &)
page "$wizard" 1-welcome
next
page "$wizard" 2-licence
next
page "$wizard" 3-options
press 44 131 # «Только для меня»
press 28 197 # «Создать ярлык на рабочем столе»
page "$wizard" 3-options-chosen
next
page "$wizard" 4-folder
next
page "$wizard" 5-finish entry HKCU
next # «Запустить программу» is ticked
program_window || fail "the finish page did not start the program"
same_files "$user_dir"
[ -f "$user_desktop" ] || fail "the desktop shortcut chosen was not made"

step "interactive uninstall while the program runs"
(cd "$elsewhere" && wine "$(on_c "$user_dir/uninstall.exe")" >/dev/null 2>&1 &)
page "$unwizard" 6-uninstall
next
message_box "$unwizard" 7-close-the-program # «Да»: close it
page "$unwizard" 8-uninstalled no_entry HKCU
! program_running || fail "the uninstaller left the program open"
next
for left in "$user_dir" "$user_menu" "$user_desktop"; do
    [ ! -e "$left" ] || fail "left behind: $left"
done
echo "PASS [installs]"
