#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a temporary prefix and checks what a packager and a user
# meet: every file inside the prefix (and inside DESTDIR), no path of the build
# baked in, the tree still working once moved, the icons at their sizes, a valid
# desktop entry and metadata, and the installed launcher and the program itself,
# each started from another folder with a private home, playing a shipped test
# to its verdict on X11, and the launcher showing its window on Wayland when
# weston is there to stand in for a desktop.
# Usage: install.sh BUILD_DIR
#        install.sh --installed PREFIX   checks a tree already installed there,
#                                        e.g. /usr after installing the package
# Exit status 0 passed, 1 failed, 77 a tool is missing (the test is skipped).
set -euo pipefail

installed=
if [ "$1" = --installed ]; then
    installed=$(realpath "$2")
else
    build=$(realpath "$1")
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
readonly app_id=org.example.psytests
readonly title="Сборник психологических тестов"
# Where the first title and the first two answers sit in the window's client area.
readonly first_title=(83 21) answer_one=(162 112) answer_two=(162 159) client_h=299
readonly patience=20

for tool in Xvfb xdotool xprop import convert identify desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: '$tool' is not installed (scripts/deps.sh test installs it)"
        exit 77
    fi
done

# shellcheck source=../../scripts/xsession.sh
source "$source_dir/scripts/xsession.sh"
tmp=$(mktemp -d)
app_pid=
weston_pid=
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    xsession_stop
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$tmp/program.log" ]; then
        echo "  program output:" >&2
        tail -n 20 "$tmp/program.log" | sed 's/^/    /' >&2
    fi
    exit 1
}
step() { echo "-- $*"; }

# Runs cmake --install and lists the files it wrote, one absolute path a line.
install_into() {
    cmake --install "$build" "$@" >"$tmp/install.log" ||
        fail "cmake --install $* failed: $(cat "$tmp/install.log")"
    sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$tmp/install.log"
}

# Every path of the list on standard input lies under $1.
all_under() {
    local root=$1 path outside=0
    while IFS= read -r path; do
        case $path in
        "$root"/*) ;;
        *) echo "  outside $root: $path" >&2; outside=1 ;;
        esac
    done
    return $outside
}

if [ -z "$installed" ]; then
    step "install into a prefix"
    prefix=$tmp/prefix
    install_into --prefix "$prefix" >"$tmp/files"
    [ -s "$tmp/files" ] || fail "cmake --install wrote nothing"
    all_under "$prefix" <"$tmp/files" || fail "files installed outside the prefix $prefix"
    # Text files only: the program's debugging data may name its sources.
    if grep -rlI -e "$build" -e "$source_dir" "$prefix"; then
        fail "installed files above name the build or source folder"
    fi

    step "install with DESTDIR"
    DESTDIR=$tmp/dest install_into --prefix /usr/local >"$tmp/dest-files"
    all_under "$tmp/dest" <"$tmp/dest-files" || fail "files installed outside DESTDIR $tmp/dest"
else
    prefix=$installed
fi
for file in bin/psytests share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/psytests/data/exin.tst share/icons/hicolor/scalable/apps/psytests.svg \
    share/man/man1/psytests.1.gz; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done

if [ -e "$prefix/bin/psytests-check" ]; then
    step "the installed checker passes the installed tests"
    [ -e "$prefix/share/man/man1/psytests-check.1.gz" ] || fail "psytests-check has no manual page"
    "$prefix/bin/psytests-check" --quiet "$prefix"/share/psytests/data/*.tst ||
        fail "psytests-check finds errors in the installed tests"
fi

step "icons at their sizes"
for size in 48 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/psytests.png
    [ -f "$png" ] || fail "no $size px icon"
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "${size}x$size" ] || fail "the $size px icon is $got"
done

step "desktop entry and metadata"
desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate found faults"
grep -qx 'Exec=psytests' "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not run plain 'psytests'"
grep -qx 'Icon=psytests' "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not name the icon 'psytests'"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli found faults in the metadata"

# The tree works wherever it is moved to, and from any current folder.
if [ -z "$installed" ]; then
    step "move the tree"
    mv "$prefix" "$tmp/moved"
    prefix=$tmp/moved
fi
xsession_start "$tmp" || fail "no X server"
wait_for() { xsession_wait_colours "$@" || fail "the window never showed $1${2:+ without $2}"; }
click() { xsession_click "$@"; }
questions=$(head -n 1 "$prefix/share/psytests/data/exin.tst" | tr -dc 0-9)
[ -n "$questions" ] || fail "the installed exin.tst does not start with its number of questions"

# Starts a program in a folder and plays the first test to its verdict: the
# installed tests were found.
play_from() {
    local folder=$1 program=$2
    (cd "$folder" && exec "$program") >"$tmp/program.log" 2>&1 &
    app_pid=$!
    xsession_window "$title" "$client_h" ||
        fail "no window named \"$title\" within ${patience}s: $(tail -n 5 "$tmp/program.log")"
    win=$xwin
    xdotool mousemove 0 0
    wait_for "#0000FF"  # blue titles
    click "${first_title[@]}"
    wait_for "#FFFF00"  # a yellow question
    # Answers 1 and 2 in turn: two quick clicks on one spot would be a double-click,
    # which answers once.
    for n in $(seq "$questions"); do
        if [ $((n % 2)) -eq 1 ]; then click "${answer_one[@]}"; else click "${answer_two[@]}"; fi
        sleep 0.05
    done
    xdotool mousemove 0 0
    wait_for "#00FF00 #000000" "#FFFF00"  # lime verdict on black, the question gone
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the verdict"
}
stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# The launcher keeps to the installed tests even where the user's current folder
# has a data folder of its own (here an empty one).
step "the launcher from a folder with a data folder of its own plays the first test"
mkdir -p "$tmp/elsewhere/data"
play_from "$tmp/elsewhere" "$prefix/bin/psytests"

step "the window carries the icon"
icons=$(xprop -id "$win" _NET_WM_ICON)
grep -q 'Icon ([0-9]* x [0-9]*)' <<<"$icons" || fail "the window has no icon"
stop_program

# Started by its own path, not through the launcher, from a folder with no data
# folder: the program finds the installed tests from its own place.
step "the program from a folder without data plays the first test"
program=$(find "$prefix/libexec" -path '*/psytests/psytests' -type f 2>/dev/null | head -n 1)
[ -x "$program" ] || fail "no installed program under $prefix/libexec"
mkdir "$tmp/bare"
play_from "$tmp/bare" "$program"
stop_program

# A Wayland session with no X server: weston's headless backend stands in for
# the compositor. Qt's protocol log shows the window the program asks for.
if command -v weston >/dev/null; then
    step "on Wayland: a window with its title, the desktop entry's id and a picture"
    mkdir -m 700 "$tmp/wayland"
    XDG_RUNTIME_DIR=$tmp/wayland weston --backend=headless-backend.so --socket=wayland-install \
        --idle-time=0 >"$tmp/weston.log" 2>&1 &
    weston_pid=$!
    deadline=$((SECONDS + patience))
    until [ -S "$tmp/wayland/wayland-install" ]; do
        kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start: $(tail -n 5 "$tmp/weston.log")"
        [ $SECONDS -lt $deadline ] || fail "weston did not open its socket"
        sleep 0.1
    done
    (cd "$tmp/elsewhere" && exec env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$tmp/wayland" WAYLAND_DISPLAY=wayland-install WAYLAND_DEBUG=client \
        "$prefix/bin/psytests") >"$tmp/program.log" 2>&1 &
    app_pid=$!
    deadline=$((SECONDS + patience))
    until grep -q 'wl_surface@[0-9]*[.]attach' "$tmp/program.log"; do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended on Wayland"
        [ $SECONDS -lt $deadline ] || fail "no picture on Wayland within ${patience}s"
        sleep 0.1
    done
    grep -q "xdg_toplevel@[0-9]*[.]set_title(\"$title\")" "$tmp/program.log" ||
        fail "no window titled \"$title\" on Wayland"
    grep -q "xdg_toplevel@[0-9]*[.]set_app_id(\"$app_id\")" "$tmp/program.log" ||
        fail "the window's app id is not $app_id, the desktop entry's name"
else
    echo "-- (no weston: the Wayland check is skipped)"
fi
echo "PASS"
