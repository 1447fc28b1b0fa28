#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of the three views from the real program, run on
# a private X server over the shipped tests in data/:
#   docs/catalogue.png  the list of tests
#   docs/question.png   the second question of the first test, the pointer on an answer
#   docs/verdict.png    that test's verdict
# Usage: scripts/screenshots.sh [PROGRAM]
# Without PROGRAM it builds build/release first. Needs xvfb, xdotool and
# imagemagick (scripts/deps.sh test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || {
        echo "screenshots.sh: '$tool' is missing; run scripts/deps.sh test" >&2
        exit 1
    }
done

if [ $# -ge 1 ]; then
    program=$(realpath "$1")
else
    cmake --preset release >/dev/null
    cmake --build --preset release -j"$(nproc)" --target psytests
    program=$PWD/build/release/psytests
fi

readonly title="Сборник психологических тестов"
readonly patience=20

# shellcheck source=xsession.sh
source scripts/xsession.sh
# shellcheck source=geometry.sh
source scripts/geometry.sh
tmp=$(mktemp -d)
app_pid=
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    xsession_stop
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

die() {
    echo "screenshots.sh: $*" >&2
    exit 1
}

geometry_load || die "the window's geometry did not build"
xsession_start "$tmp" || die "no X server"

# The program reads data/ from its current directory: this one.
"$program" >"$tmp/program.log" 2>&1 &
app_pid=$!
# No window manager: the X window is the menu bar over the client area.
found=0
xsession_window "$title" "$client_h" "$app_pid" || found=$?
[ $found -ne 2 ] || die "the program ended: $(cat "$tmp/program.log")"
[ $found -eq 0 ] || die "no window named \"$title\""

wait_for() { xsession_wait_colours "$@" || die "the window never showed $1${2:+ without $2}"; }
click() { xsession_click "$@"; }

# Stable bytes from run to run: no timestamps in the files.
save() { convert "$xsession_shot" -strip "docs/$1"; echo "docs/$1"; }

mkdir -p docs
xdotool mousemove 0 0

# Blue titles on the light catalogue.
wait_for "#0000FF"
save catalogue.png

# The second question, so that the step back shows beside the grey progress;
# the pointer lights the second answer lime.
click "$title_x" "${title_ys[0]}"
wait_for "#FFFF00"
click "$answer_x" "${answer_ys[0]}"
xdotool mousemove $((cx + answer_x)) $((cy + answer_ys[1]))
wait_for "#FFFF00 #00FF00 #808080"
sleep 0.5
wait_for "#FFFF00 #00FF00 #808080"
save question.png

# Answer every other question of the first test with its first answer.
questions=$(head -n 1 data/exin.tst | tr -dc 0-9)
[ -n "$questions" ] || die "data/exin.tst does not start with its number of questions"
xdotool mousemove $((cx + answer_x)) $((cy + answer_ys[0]))
# Apart by more than the double-click interval: a double-click answers once.
for _ in $(seq $((questions - 1))); do
    xdotool click 1
    sleep 0.5
done
xdotool mousemove 0 0
# Lime text on black, the question panel gone.
wait_for "#00FF00 #000000" "#FFFF00"
# The view fills just after it shows.
sleep 0.5
wait_for "#00FF00 #000000" "#FFFF00"
save verdict.png
