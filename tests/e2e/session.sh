#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A whole session of the real program leaves nothing behind: started with a
# private home, temporary folder, runtime folder and session bus, it runs the
# first test to its verdict and quits with «Выход»; meanwhile it must create no
# file anywhere (traced with strace), and afterwards no process started for the
# session may be left.
# Usage: session.sh PROGRAM
# Exit status 0 passed, 1 failed, 77 a tool is missing (the test is skipped).
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=../../scripts/geometry.sh
source "$here/../../scripts/geometry.sh"

for tool in Xvfb xdotool import dbus-run-session strace awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: '$tool' is not installed (scripts/deps.sh test installs it)"
        exit 77
    fi
done

readonly title="Сборник психологических тестов"
readonly patience=20

tmp=$(mktemp -d)
private=$tmp/private
# Every process of the session carries this in its environment.
marker="PSYTESTS_SESSION=$tmp"
session_pid=

# Processes started for the session that still run, by id.
session_processes() {
    local entry
    { grep -lsF "$marker" /proc/[0-9]*/environ || true; } | while IFS= read -r entry; do
        entry=${entry#/proc/}
        echo "${entry%/environ}"
    done
}

cleanup() {
    # A session cut short leaves its bus daemon behind: end every process of it.
    local pid
    for pid in $(session_processes); do kill "$pid" 2>/dev/null || true; done
    xsession_stop
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL [session]: $*" >&2
    exit 1
}

geometry_load || fail "the window's geometry did not build"

# The session's home, temporary and runtime folders are the private ones.
xsession_start "$private" || fail "Xvfb did not start"
mkdir -p "$tmp/run"
cp -r "$here/data" "$tmp/run/data"
questions=$(head -n 1 "$tmp/run/data/exin.tst" | tr -dc 0-9)

# The leak checker cannot run under a tracer; the sanitizer build's other checks still do.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(
    cd "$tmp/run"
    exec env -u DBUS_SESSION_BUS_ADDRESS "$marker" \
        dbus-run-session -- strace -f -qq -o "$tmp/trace" -e trace=%file,bind "$program"
) >"$tmp/program.log" 2>&1 &
session_pid=$!

found=0
xsession_window "$title" "$client_h" "$session_pid" || found=$?
[ $found -ne 2 ] || fail "the program ended at start: $(cat "$tmp/program.log")"
[ $found -eq 0 ] || fail "no window named \"$title\""
win=$xwin
eval "$(xdotool getwindowgeometry --shell "$win")"
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }

# Waits until the window shows pixels of the colour "r g b".
wait_colour() {
    local until=$((SECONDS + patience))
    while ! import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -depth 8 rgb:- |
        od -An -v -tu1 -w3 | awk -v want="$1" '$1 " " $2 " " $3 == want { found = 1 }
            END { exit !found }'; do
        [ $SECONDS -lt $until ] || fail "$2: not on screen within ${patience}s"
        sleep 0.2
    done
}

echo "-- the first test to its verdict"
wait_colour "0 0 255" "the catalogue's blue titles"
click "$title_x" "${title_ys[0]}"
for _ in $(seq "$questions"); do
    wait_colour "255 255 0" "a yellow question"
    click "$answer_x" "${answer_ys[0]}"
    sleep 0.3
done
wait_colour "0 255 0" "the lime verdict"

echo "-- «Выход»"
# "Тесты" is the first title of the menu bar; Up from the top of the open menu
# goes round to its last item.
xdotool mousemove $((cx + 20)) $((Y + (HEIGHT - client_h) / 2)) click 1
sleep 0.5
xdotool key Up Return
deadline=$((SECONDS + patience))
while kill -0 "$session_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program is still running after «Выход»"
    sleep 0.1
done
wait "$session_pid" || fail "the session ended with status $?: $(tail -n 5 "$tmp/program.log")"
session_pid=

echo "-- nothing left behind"
sleep 0.5
left=$(session_processes)
if [ -n "$left" ]; then
    for pid in $left; do
        echo "  left running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    fail "processes of the session are still running"
fi

# Files, folders, links, device nodes and sockets the program created, by any of
# its processes: none is allowed outside the private folders.
created=$(awk '
    { call = $2; sub(/\(.*/, "", call) }
    / = -1 / { next }
    (call ~ /^(open|openat|creat)$/ && /O_CREAT/) ||
        call ~ /^(mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mknod|mknodat|bind)$/' \
    "$tmp/trace")
outside=$(grep -vF "\"$private/" <<<"$created" | grep . || true)
[ -z "$outside" ] || fail "created outside its private folders:
$outside"
echo "  created inside the private folders: $(grep -c . <<<"$created" || true)"
echo "PASS [session]"
