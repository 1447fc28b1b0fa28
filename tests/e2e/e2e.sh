#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the real program on a private X server the way a user does, with
# pointer and key events, and judges each step by the colours on the screen.
# Usage: e2e.sh PROGRAM SCENARIO
#   SCENARIO: layout | hover | verdicts | back | menu | boxes | doubleclick | wm | keys | files
#             | elsewhere (a program with its tests beside it: the Windows build)
# With E2E_WINE=1 the program is a Windows build, run under Wine in a fresh
# prefix inside the run's folder.
# Exit status 0 passed, 1 failed, 77 a tool is missing (the test is skipped).
# A failing step leaves e2e-SCENARIO-failure.png in the current directory.
# E2E_TRACE=1 prints the time each check passed at.
set -euo pipefail

program=$(realpath "$1")
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
artifacts=$PWD

for tool in Xvfb xdotool import convert od awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: '$tool' is not installed (scripts/deps.sh test installs it)"
        exit 77
    fi
done

readonly screen_w=1024 screen_h=768
readonly client_w=330 client_h=299
readonly title="Сборник психологических тестов"
readonly box_title='^Тесты$'
# Generous: the machine may be busy with other tests.
patience=15

rm -f "$artifacts/e2e-$scenario-failure.png"
tmp=$(mktemp -d)
app_pid=
display_ready=

cleanup() {
    if [ -n "$app_pid" ] && [ ! -e "$tmp/status" ]; then
        kill "$app_pid" 2>/dev/null || true
    fi
    [ -z "${E2E_WINE:-}" ] || wine_stop
    xsession_stop
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL [$scenario]: $*" >&2
    # The program is idle by now: the screen still shows what the last check saw.
    if [ -n "$display_ready" ]; then
        local keep="$artifacts/e2e-$scenario-failure.png"
        import -silent -window root "$keep" 2>/dev/null && echo "  screenshot: $keep" >&2
    fi
    if [ -s "$tmp/program.log" ]; then
        echo "  program output:" >&2
        tail -n 20 "$tmp/program.log" | sed 's/^/    /' >&2
    fi
    exit 1
}

step() { echo "-- $*"; }

# ---------------------------------------------------------------- X server

start_xserver() {
    xsession_start "$tmp" "${screen_w}x${screen_h}x24" || fail "Xvfb did not start"
    display_ready=yes
    if [ -n "${E2E_WINE:-}" ]; then
        # shellcheck source=../wine/wine.sh
        source "$here/../wine/wine.sh"
        wine_start "$tmp" || fail "Wine did not start"
        launch=("$wine_loader")
        # Wine's first start of a program sets up its desktop: slower than Linux.
        patience=30
    fi
}
launch=()

# ---------------------------------------------------------------- program

# Outer frame of a window as "x y w h top left right bottom", from the extents
# its window manager set (all 0 without one).
frame_of() {
    local info x y w h extents l r t b
    # xwininfo, not xdotool: xdotool adds the frame to a framed window's position.
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    read -r l r t b <<<"${extents:-0 0 0 0}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $t $l $r $b"
}

# Window and client origin on the screen, and the menu bar height.
win='' win_x=0 win_y=0 win_w=0 win_h=0 menu_h=0 cx=0 cy=0

start_program() {
    mkdir "$tmp/run"
    # "elsewhere" starts the program in a folder with no data folder at all.
    [ "$scenario" = elsewhere ] || cp -r "$here/data" "$tmp/run/data"
    # The subshell stays to record the exit status; app_pid is the program itself.
    (
        cd "$tmp/run"
        "${launch[@]}" "$program" &
        echo $! >"$tmp/pid"
        status=0
        wait $! || status=$?
        echo "$status" >"$tmp/status"
    ) >"$tmp/program.log" 2>&1 &
    local deadline=$((SECONDS + patience))
    until [ -s "$tmp/pid" ]; do sleep 0.05; done
    app_pid=$(cat "$tmp/pid")
    until win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) &&
        [ -n "$win" ]; do
        [ ! -s "$tmp/status" ] || fail "the program ended at start with status $(cat "$tmp/status")"
        [ $SECONDS -lt $deadline ] || fail "no window named \"$title\" within ${patience}s"
        sleep 0.1
    done
    locate_window
}

# Sets the window's and the client area's places from where the window is now.
locate_window() {
    local frame
    read -r -a frame <<<"$(frame_of "$win")"
    win_x=$((frame[0] + frame[5])) win_y=$((frame[1] + frame[4]))
    win_w=$((frame[2] - frame[5] - frame[6])) win_h=$((frame[3] - frame[4] - frame[7]))
    # The X window is exactly menu bar plus client area.
    menu_h=$((win_h - client_h))
    cx=$win_x cy=$((win_y + menu_h))
}

# Waits for the program to end and sets exit_status.
exit_status=
wait_exit() {
    local deadline=$((SECONDS + patience))
    until [ -s "$tmp/status" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program is still running ${patience}s after $1"
        sleep 0.1
    done
    exit_status=$(cat "$tmp/status")
}

# ---------------------------------------------------------------- input

# Pointer and clicks in client coordinates (negative y reaches the menu bar).
point() { xdotool mousemove $((cx + $1)) $((cy + $2)); }
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }

# ---------------------------------------------------------------- screen

# Takes a screenshot of the window's rectangle of the screen (popups and boxes
# over it included, the rest of the screen left out) as one "r g b" line per
# pixel, row by row.
snap() {
    import -silent -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" -depth 8 rgb:- |
        od -An -v -tu1 -w3 >"$tmp/pixels"
}

# Measures a rectangle of the last screenshot, given in client coordinates, and
# sets (coordinates relative to the rectangle):
#   total; exact colour counts lime silver yellow blue black; light, pixels with
#   every channel >= 200;
#   of blue text with its antialiasing: blue_x0 blue_y0 blue_x1 the bounding
#   box, blue_row its fullest row, blue_bands its lines of text;
#   black_x0 black_y0 black_x1 black_y1, the bounding box of pure black;
#   green_lines, the number of lines of lime text;
#   yellow_h, the height of yellow text;
#   dark_x0 dark_x1, dark_bands, the extent and lines of dark text;
#   grey, grey_x0 grey_x1: the count and extent of mid-grey pixels.
# Bands are "top:bottom" of each run of rows holding such pixels, runs less than
# a few rows apart joined, so accents and descenders stay with their line.
total=0 lime=0 silver=0 yellow=0 blue=0 black=0 light=0
blue_x0=0 blue_y0=0 blue_x1=0 blue_row=0 blue_bands=''
black_x0=0 black_y0=0 black_x1=0 black_y1=0
green_lines=0 yellow_h=0 dark_x0=0 dark_x1=0 dark_bands=''
grey=0 grey_x0=0 grey_x1=0
measure() {
    local out
    out=$(awk -v ox="$1" -v oy="$(($2 + menu_h))" -v w="$3" -v h="$4" -v W="$win_w" '
        function bands(rows, gap,    y, n, s, list, last) {
            n = 0; list = ""; last = -100
            for (y = 0; y < h; y++) {
                if (!(y in rows)) continue
                if (y - last > gap + 1) {
                    if (n) list = list s ":" last " "
                    n++; s = y
                }
                last = y
            }
            if (n) list = list s ":" last
            return list
        }
        {
            i = NR - 1; X = i % W; y = (i - X) / W - oy; x = X - ox
            if (y < 0) next
            if (y >= h) exit
            if (x < 0 || x >= w) next
            # Runs of one colour are the rule: classify on a change only.
            if ($0 != prev) {
                prev = $0; r = $1; g = $2; b = $3
                islime = r == 0 && g == 255 && b == 0
                issilver = r == 192 && g == 192 && b == 192
                isyellow = r == 255 && g == 255 && b == 0
                isblue = r == 0 && g == 0 && b == 255
                isblack = r == 0 && g == 0 && b == 0
                isbluish = b > r + 60 && b > g + 60
                isgreen = g >= 100 && r <= 60 && b <= 60
                isyellowish = r >= 100 && g >= 100 && b <= 60
                isdark = r + g + b < 300
                islight = r >= 200 && g >= 200 && b >= 200
                isgrey = r == g && g == b && r >= 90 && r < 192
                plain = !(islime || issilver || isyellow || isblue || isblack || isbluish ||
                          isgreen || isyellowish || isdark)
            }
            total++
            if (islight) light++
            if (isgrey) {
                grey++
                if (gr_x0 == "" || x < gr_x0) gr_x0 = x
                if (x > gr_x1) gr_x1 = x
            }
            if (plain) next
            if (islime) lime++
            if (issilver) silver++
            if (isyellow) yellow++
            if (isblue) blue++
            if (isblack) {
                black++
                if (bk_x0 == "" || x < bk_x0) bk_x0 = x
                if (bk_y0 == "") bk_y0 = y
                if (x > bk_x1) bk_x1 = x
                bk_y1 = y
            }
            if (isbluish) {
                if (++row[y] > blue_row) blue_row = row[y]
                if (bl_x0 == "" || x < bl_x0) bl_x0 = x
                if (bl_y0 == "") bl_y0 = y
                if (x > bl_x1) bl_x1 = x
            }
            if (isgreen) green[y] = 1
            if (isyellowish) {
                if (ye_y0 == "") ye_y0 = y
                ye_y1 = y
            }
            if (isdark) {
                dark[y] = 1
                if (dk_x0 == "" || x < dk_x0) dk_x0 = x
                if (x > dk_x1) dk_x1 = x
            }
        }
        END {
            printf "total=%d lime=%d silver=%d yellow=%d blue=%d black=%d light=%d ",
                total, lime, silver, yellow, blue, black, light
            printf "blue_x0=%d blue_y0=%d blue_x1=%d blue_row=%d blue_bands=\"%s\" ",
                bl_x0, bl_y0, bl_x1, blue_row, bands(row, 2)
            printf "black_x0=%d black_y0=%d black_x1=%d black_y1=%d ", bk_x0, bk_y0, bk_x1, bk_y1
            printf "green_lines=%d ", split(bands(green, 4), parts, " ")
            printf "yellow_h=%d ", ye_y0 == "" ? 0 : ye_y1 - ye_y0 + 1
            printf "dark_x0=%d dark_x1=%d dark_bands=\"%s\" ", dk_x0, dk_x1, bands(dark, 2)
            printf "grey=%d grey_x0=%d grey_x1=%d\n", grey, gr_x0, gr_x1
        }' "$tmp/pixels")
    eval "$out"
}

# Repeats a check on fresh screenshots until it passes. The check sets `seen`
# to what it found, which the failure message quotes.
seen=
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + patience))
    while :; do
        snap
        seen=
        if "$@"; then
            [ -z "${E2E_TRACE:-}" ] || echo "   $SECONDS s: $what" >&2
            return 0
        fi
        [ $SECONDS -lt $deadline ] || fail "$what: not seen within ${patience}s; seen: $seen"
        sleep 0.1
    done
}

# After wait_until: the check holds on several more screenshots in a row.
stays() {
    local what=$1 n
    shift
    for n in 1 2 3; do
        snap
        "$@" || fail "$what changed after it was seen; seen: $seen"
    done
}

# ---------------------------------------------------------------- the three layers

readonly title_tops=(13 38 64 90 116 141 167 193 219 245)
readonly title_h=16
readonly title_left=53

# Clicks a catalogue title, 1..10.
click_title() { click $((title_left + 30)) $((title_tops[$1 - 1] + title_h / 2)); }

# Mostly light, with exactly the ten blue titles, each in its place.
catalogue_in_front() {
    measure 0 0 $client_w $client_h
    if [ $((light * 100)) -lt $((total * 80)) ]; then
        seen="light pixels $light of $total (black $black)"
        return 1
    fi
    local bands
    read -r -a bands <<<"$blue_bands"
    seen="blue text from x=$blue_x0, in rows $blue_bands"
    [ "$blue" -gt 0 ] && [ "$blue_x0" -ge $title_left ] && [ ${#bands[@]} -eq ${#title_tops[@]} ] ||
        return 1
    local i top
    for i in "${!bands[@]}"; do
        top=${title_tops[i]}
        [ "${bands[i]%%:*}" -ge "$top" ] && [ "${bands[i]##*:}" -lt $((top + title_h)) ] || return 1
    done
}

readonly quest=(16 13 293 66)
readonly answers=("16 92 293 40" "16 139 293 41" "16 186 293 41")
# Point inside answer 1..3.
answer_x() { echo 162; }
answer_y() {
    local r
    read -r -a r <<<"${answers[$1 - 1]}"
    echo $((r[1] + r[3] / 2))
}

# The question panel, its question in yellow; with an argument, the question
# takes that many lines (the fixtures tell questions apart by their length).
question_in_front() {
    measure 0 0 $client_w $client_h
    if [ $((black * 100)) -lt $((total * 80)) ]; then
        seen="black pixels $black of $total (light $light)"
        return 1
    fi
    measure "${quest[@]}"
    # A line of the question's text is 13 px high.
    local lines=$(((yellow_h + 6) / 13))
    seen="question: yellow $yellow, $lines line(s) (${yellow_h} px high)"
    [ "$yellow" -gt 0 ] && { [ $# -eq 0 ] || [ "$lines" -eq "$1" ]; }
}

# The question panel with answer `lit` in lime and the other shown answers in
# silver (lit 0: none in lime; any: each shown answer in either); answers
# beyond `shown` are hidden. An optional third argument is passed to question_in_front.
answers_lit() {
    local lit=$1 shown=$2
    shift 2
    question_in_front "$@" || return 1
    local i ok=0 state=""
    for i in 1 2 3; do
        # shellcheck disable=SC2086
        measure ${answers[i - 1]}
        state+="answer $i: lime $lime, silver $silver; "
        if [ "$i" -gt "$shown" ]; then
            [ "$lime" -eq 0 ] && [ "$silver" -eq 0 ] || ok=1
        elif [ "$lit" = any ]; then
            [ $((lime + silver)) -gt 0 ] || ok=1
        elif [ "$i" -eq "$lit" ]; then
            [ "$lime" -gt 0 ] && [ "$silver" -eq 0 ] || ok=1
        else
            [ "$silver" -gt 0 ] && [ "$lime" -eq 0 ] || ok=1
        fi
    done
    seen=$state
    return $ok
}

# The verdict view: lime text on black, in the given number of separate lines.
verdict_in_front() {
    # Inside the view's frame.
    measure 3 3 $((client_w - 6)) $((client_h - 6))
    seen="black $black of $total, lime $lime, yellow $yellow, silver $silver, lines $green_lines"
    [ $((black * 100)) -ge $((total * 80)) ] && [ "$lime" -gt 0 ] && [ "$yellow" -eq 0 ] &&
        [ "$silver" -eq 0 ] && [ "$green_lines" -eq "$1" ]
}

# ---------------------------------------------------------------- menu

# Opens "Тесты" and sets the popup's screen rectangle pop_x pop_y pop_w pop_h.
pop_x=0 pop_y=0 pop_w=0 pop_h=0
open_tests_menu() {
    # The menu titles are the only dark text in the menu bar; "Тесты" comes first.
    snap
    measure 0 $((-menu_h)) $client_w "$menu_h"
    local first=${dark_bands%% *}
    [ -n "$first" ] || fail "no menu title in the menu bar"
    click $((dark_x0 + 10)) $((-menu_h + (${first%%:*} + ${first##*:}) / 2))
    # shellcheck disable=SC2034 # set by getwindowgeometry, unused
    local deadline=$((SECONDS + patience)) w X Y WIDTH HEIGHT SCREEN WINDOW
    while :; do
        for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
            [ "$w" != "$win" ] || continue
            eval "$(xdotool getwindowgeometry --shell "$w")"
            # The popup hangs from the menu bar.
            if [ "$Y" -ge $((cy - 2)) ] && [ "$Y" -le $((cy + 10)) ] && [ "$HEIGHT" -gt 20 ]; then
                pop_x=$X pop_y=$Y pop_w=$WIDTH pop_h=$HEIGHT
                return 0
            fi
        done
        [ $SECONDS -lt $deadline ] || fail "menu \"Тесты\" did not open within ${patience}s"
        sleep 0.1
    done
}

# Two lines of text inside the popup's border: the two items.
menu_items_drawn() {
    measure $((pop_x + 2 - cx)) $((pop_y + 2 - cy)) $((pop_w - 4)) $((pop_h - 4))
    local bands
    read -r -a bands <<<"$dark_bands"
    seen="lines of text in the popup: ${#bands[@]} ($dark_bands)"
    [ ${#bands[@]} -eq 2 ]
}

# Clicks "Список тестов" (1) or "Выход" (2) in the open menu, found by its text.
choose_menu_item() {
    wait_until "items of menu \"Тесты\"" menu_items_drawn
    local bands
    read -r -a bands <<<"$dark_bands"
    local pick=${bands[$1 - 1]}
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + 2 + (${pick%%:*} + ${pick##*:}) / 2)) click 1
}

to_catalogue() {
    open_tests_menu
    choose_menu_item 1
    wait_until "catalogue after \"Список тестов\"" catalogue_in_front
}

# ---------------------------------------------------------------- scenarios

# Window size and place, the catalogue's layout and hover, and the client area
# measured from the black question panel that fills it.
scenario_layout() {
    step "window size and position"
    [ "$win_w" -eq $client_w ] || fail "window width $win_w, expected $client_w"
    if [ "$menu_h" -lt 15 ] || [ "$menu_h" -gt 40 ]; then
        fail "window height $win_h leaves a menu bar of $menu_h px above a $client_h px client area"
    fi
    local dx=$((win_x - (screen_w - win_w) / 2)) dy=$((win_y - (screen_h - win_h) / 2))
    # Windows centres the window with its title bar, which Wine leaves to a window
    # manager; with none, the bar is missing above a window that sits lower by half
    # its height.
    [ -z "${E2E_WINE:-}" ] || [ $dy -lt 3 ] || [ $dy -gt 20 ] || dy=0
    if [ ${dx#-} -gt 3 ] || [ ${dy#-} -gt 3 ]; then
        fail "window at $win_x,$win_y (${win_w}x$win_h) is not centred on the ${screen_w}x$screen_h screen"
    fi

    step "catalogue in front at start"
    wait_until "catalogue at start" catalogue_in_front
    measure 0 0 $client_w 36
    if [ "$blue_x0" -lt $title_left ] || [ "$blue_x0" -gt $((title_left + 3)) ] ||
        [ "$blue_y0" -lt 13 ] || [ "$blue_y0" -gt 19 ]; then
        fail "first title's text starts at $blue_x0,$blue_y0; expected about $title_left,13"
    fi

    step "titles underlined under the pointer"
    local i
    for i in 1 10; do
        point $((title_left + 30)) $((title_tops[i - 1] + title_h / 2))
        wait_until "title $i underlined under the pointer" title_underlined "$i" yes
        point 20 $((client_h - 10))
        wait_until "title $i plain after the pointer left" title_underlined "$i" no
    done

    step "question panel fills the client area"
    click_title 1
    wait_until "question panel after a click on the first title" question_in_front
    # The menu bar's own text may be black, so the bar's bottom row and the
    # client area below it are measured apart.
    measure 0 -1 "$win_w" 1
    local bar_black=$black
    measure 0 0 "$win_w" "$client_h"
    local w=$((black_x1 - black_x0 + 1)) h=$((black_y1 - black_y0 + 1))
    if [ "$bar_black" -ne 0 ] || [ "$black_x0" -ne 0 ] || [ "$w" -ne $client_w ] ||
        [ "$black_y0" -ne 0 ] || [ "$h" -ne $client_h ]; then
        fail "black panel spans ${w}x$h at $black_x0,$black_y0 of the client area" \
            "($bar_black black pixels in the menu bar's last row); expected" \
            "${client_w}x$client_h filling it below the menu bar"
    fi
}

# An underline is a row of blue as wide as the title.
title_underlined() {
    measure $title_left "${title_tops[$1 - 1]}" $((client_w - title_left)) $title_h
    local width=$((blue_x1 - blue_x0 + 1))
    seen="fullest row $blue_row blue pixels, title $width px wide"
    [ "$blue" -gt 0 ] || return 1
    if [ "$2" = yes ]; then
        [ $((blue_row * 10)) -ge $((width * 9)) ]
    else
        [ $((blue_row * 10)) -lt $((width * 7)) ]
    fi
}

# Answer highlighting under the pointer, for three answers and for two.
scenario_hover() {
    step "three answers (exin.tst)"
    click_title 1
    wait_until "question panel" answers_lit 0 3
    # pointer x y (client), answer lit (0 none)
    local cases=(
        "162 112 1"  # answer 1
        "162 159 2"  # answer 2
        "162 206 3"  # answer 3
        "162 46 0"   # the question
        "20 95 1"    # answer 1 near its corner
        "5 250 0"    # the bare panel
        "305 225 3"  # answer 3 near the opposite corner
        "162 136 0"  # the gap between answers 1 and 2
    )
    local c x y lit
    for c in "${cases[@]}"; do
        read -r x y lit <<<"$c"
        point "$x" "$y"
        wait_until "pointer at $x,$y: answer $lit lit, the others silver" answers_lit "$lit" 3
    done

    step "two answers (dosug.tst): the third stays hidden"
    to_catalogue
    click_title 2
    wait_until "question panel of a two-answer test" answers_lit 0 2
    cases=("162 112 1" "162 206 0" "162 159 2")
    for c in "${cases[@]}"; do
        read -r x y lit <<<"$c"
        point "$x" "$y"
        wait_until "pointer at $x,$y: answer $lit lit of two" answers_lit "$lit" 2
    done
}

# Lines of each fixture question, in order: they tell the questions apart.
readonly question_lines=([1]="2 1" [2]="1 2 3")
readonly answers_shown=([1]=3 [2]=2)

# Answers the open test; checks each question comes in turn.
answer_all() {
    local t=$1 picks lines n=0 a
    IFS=, read -r -a picks <<<"$2"
    read -r -a lines <<<"${question_lines[t]}"
    for a in "${picks[@]}"; do
        wait_until "question $((n + 1)) of title $t" \
            answers_lit any "${answers_shown[t]}" "${lines[n]}"
        click_answer "$a"
        n=$((n + 1))
    done
}

# Whole runs: the answers chosen decide which verdict is shown. Each verdict of
# the fixtures has its own number of lines.
scenario_verdicts() {
    # title, answers chosen, lines of the verdict. Neighbours differ in lines, so
    # what the previous case left on the screen never passes for the next verdict.
    local cases=(
        "1 1,1 1"   # total 0: first block
        "1 2,2 2"   # total 2 equals the first threshold: second block
        "1 3,3 3"   # total 4: the last block, which has no separator
        "1 1,3 2"   # total 2 by another path
        "2 2,2,2 1" # two answers per question; total 0
        "2 2,1,2 4" # total 1 equals the threshold
        "1 2,3 2"   # three answers again after a two-answer test
    )
    local c t picks lines first=yes
    for c in "${cases[@]}"; do
        read -r t picks lines <<<"$c"
        [ $first = yes ] || to_catalogue
        first=no
        step "title $t, answers $picks: verdict of $lines line(s)"
        click_title "$t"
        answer_all "$t" "$picks"
        wait_until "verdict of $lines line(s) (case $c)" verdict_in_front "$lines"
        # The view is filled just after it is shown: it must not change after that.
        stays "verdict of $lines line(s) (case $c)" verdict_in_front "$lines"
    done
}

# The strip under the answers: the grey progress in the middle, and with an
# argument "back", the grey step back at its left too.
readonly strip_top=227 back_x=30 back_y=263
strip_shows() {
    measure 0 $strip_top $client_w $((client_h - strip_top))
    seen="grey $grey from x=$grey_x0 to $grey_x1"
    [ "$grey" -gt 0 ] && [ "$grey_x1" -gt 165 ] || return 1
    if [ "${1:-}" = back ]; then [ "$grey_x0" -lt 40 ]; else [ "$grey_x0" -gt 80 ]; fi
}

# Clicks answer 1..3, first waiting out the double-click time: the same spot
# clicked again at once would be a double-click, which answers nothing.
click_answer() {
    sleep 0.5
    click "$(answer_x)" "$(answer_y "$1")"
}

# Forwards, back twice and forwards again to the verdict: the answers taken back
# no longer count. Title 2 scores Да 1 and Нет 0; a total of 0 is the one-line
# verdict, any other the four-line one.
scenario_back() {
    step "title 2: the first question shows its progress and no way back"
    click_title 2
    wait_until "question 1" answers_lit any 2 1
    wait_until "the progress alone under question 1" strip_shows

    step "Да, Да: question 3, with the way back"
    click_answer 1
    wait_until "question 2" answers_lit any 2 2
    click_answer 1
    wait_until "question 3" answers_lit any 2 3
    wait_until "the step back under question 3" strip_shows back

    step "«← Назад» clicked: question 2"
    sleep 0.5
    click $back_x $back_y
    wait_until "question 2 again" answers_lit any 2 2

    step "Backspace: question 1, and no way back"
    xdotool windowfocus --sync "$win"
    xdotool key BackSpace
    wait_until "question 1 again" answers_lit any 2 1
    wait_until "the progress alone under question 1 again" strip_shows

    step "Нет, Нет, Нет: the verdict of a total of 0"
    local n
    for n in 2 3; do
        click_answer 2
        wait_until "question $n after going back" answers_lit any 2 "$n"
    done
    click_answer 2
    wait_until "the verdict of total 0" verdict_in_front 1
    stays "the verdict of total 0" verdict_in_front 1
}

# Back to the catalogue in the middle of a test starts that test afresh, and
# "Выход" ends the program with status 0.
scenario_menu() {
    step "\"Список тестов\" in the middle of a test"
    click_title 1
    wait_until "first question" question_in_front 2
    click "$(answer_x)" "$(answer_y 1)"
    wait_until "second question" question_in_front 1
    to_catalogue

    step "the test starts again from its first question"
    click_title 1
    answer_all 1 1,1
    wait_until "verdict after both answers" verdict_in_front 1

    step "\"Выход\""
    open_tests_menu
    choose_menu_item 2
    wait_exit "\"Выход\""
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status after \"Выход\", expected 0"
}

# Files that cannot be run: a box titled "Тесты" appears, Enter closes it, and
# the catalogue stays in front and goes on working.
# Waits for a box titled "Тесты" to show and take the focus, and closes it by Enter.
close_box_by_enter() {
    local what=$1 box deadline=$((SECONDS + patience))
    until box=$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -n 1) &&
        [ -n "$box" ]; do
        [ $SECONDS -lt $deadline ] || fail "no box titled \"Тесты\" for $what"
        sleep 0.1
    done
    if [ -n "${E2E_WINE:-}" ]; then
        # With no window manager to give the box X's focus, Wine takes keys from the
        # window under the pointer, while Windows has made the box the active one.
        xdotool mousemove --window "$box" 20 10
        sleep 0.3
    fi
    # Enter goes to the focused window; wait until that is the box.
    until [ -n "${E2E_WINE:-}" ] || [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; do
        [ $SECONDS -lt $deadline ] || fail "the box for $what never got the focus"
        sleep 0.1
    done
    xdotool key Return
    while xdotool search --onlyvisible --name "$box_title" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "Enter did not close the box for $what"
        sleep 0.1
    done
}

scenario_boxes() {
    # title, what is wrong with its file
    local cases=(
        "10 missing (jumor.tst)"
        "4 the number of questions is a word (optim.tst)"
        "6 four answers per question (obs.tst)"
    )
    local c t why
    wait_until "catalogue at start" catalogue_in_front
    for c in "${cases[@]}"; do
        read -r t why <<<"$c"
        step "title $t: $why"
        click_title "$t"
        close_box_by_enter "title $t ($why)"
        wait_until "catalogue after the box for title $t" catalogue_in_front
    done

    step "a good test still runs"
    click_title 1
    wait_until "question panel after the boxes" question_in_front 2
}

# A double-click is one click: on an answer it answers one question, and on a
# title lying over the answers it only starts the test.
scenario_doubleclick() {
    step "double-click on answer 1 of question 1"
    click_title 1
    wait_until "first question" question_in_front 2
    xdotool mousemove $((cx + $(answer_x))) $((cy + $(answer_y 1))) click --repeat 2 --delay 80 1
    wait_until "second question after a double-click" question_in_front 1
    stays "second question after a double-click" question_in_front 1

    step "double-click on title 7, which lies over answer 2"
    to_catalogue
    cp "$tmp/run/data/exin.tst" "$tmp/run/data/contr.tst"
    xdotool mousemove $((cx + title_left + 30)) $((cy + title_tops[6] + title_h / 2)) \
        click --repeat 2 --delay 80 1
    wait_until "first question after a double-click on the title" question_in_front 2
    stays "first question after a double-click on the title" question_in_front 2
}

# The window's outer frame, title bar included, centred on the screen.
framed_and_centred() {
    local x y w h top rest
    read -r x y w h top rest <<<"$(frame_of "$1")"
    local dx=$((x - (screen_w - w) / 2)) dy=$((y - (screen_h - h) / 2))
    seen="frame ${w}x$h at $x,$y (title bar $top px)"
    [ "$top" -gt 0 ] && [ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ]
}

# Under a window manager: the window and its boxes are centred by their frames,
# and the desktop can label the window "Тесты" and match it to its entry.
scenario_wm() {
    step "the framed window is centred"
    wait_until "window centred by its frame" framed_and_centred "$win"

    step "icon name and window class"
    local icon_name class
    icon_name=$(xprop -id "$win" _NET_WM_ICON_NAME WM_ICON_NAME)
    grep -q '_NET_WM_ICON_NAME(UTF8_STRING) = "Тесты"' <<<"$icon_name" ||
        fail "icon name is not \"Тесты\": $icon_name"
    class=$(xprop -id "$win" WM_CLASS)
    grep -q '"psytests"$' <<<"$class" || fail "window class is not psytests: $class"

    step "a message box is centred by its frame"
    # The window manager has moved the window since it was first found.
    locate_window
    click_title 10
    local box deadline=$((SECONDS + patience))
    until box=$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -n 1) &&
        [ -n "$box" ]; do
        [ $SECONDS -lt $deadline ] || fail "no box titled \"Тесты\" for a missing file"
        sleep 0.1
    done
    wait_until "box centred by its frame" framed_and_centred "$box"
}

# A whole test by keys alone, keys held down included: the first title by Down and
# Enter, its answers by their numbers.
scenario_keys() {
    wait_until "catalogue at start" catalogue_in_front
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    step "Down and Return start the first test"
    xdotool key Down Return
    wait_until "question 1 by keys" answers_lit any 3 2
    step "'3' held down answers question 1 once"
    xdotool keydown 3
    sleep 1.2
    xdotool keyup 3
    wait_until "question 2 after the held key" answers_lit any 3 1
    stays "question 2 after the held key" answers_lit any 3 1
    step "'3' answers question 2: the verdict of the highest total, 3 lines"
    xdotool key 3
    wait_until "verdict of 3 lines by keys" verdict_in_front 3
    step "Escape goes back to the catalogue"
    xdotool key Escape
    wait_until "catalogue after Escape" catalogue_in_front
}

# Files of both encodings and a folder where a file is expected.
scenario_files() {
    wait_until "catalogue at start" catalogue_in_front
    step "title 1, a Windows-1251 file"
    click_title 1
    answer_all 1 1,1
    wait_until "verdict of the Windows-1251 file" verdict_in_front 1
    to_catalogue
    step "title 1 again, its file now in UTF-8"
    iconv -f WINDOWS-1251 -t UTF-8 "$tmp/run/data/exin.tst" >"$tmp/run/exin.utf8"
    mv "$tmp/run/exin.utf8" "$tmp/run/data/exin.tst"
    click_title 1
    answer_all 1 3,3
    wait_until "verdict of the UTF-8 file" verdict_in_front 3
    to_catalogue
    step "title 10, a folder named jumor.tst"
    mkdir "$tmp/run/data/jumor.tst"
    click_title 10
    close_box_by_enter "a folder in place of a file"
    wait_until "catalogue after the box for the folder" catalogue_in_front
}

# Started from a folder with no data folder, the program reads the tests shipped
# beside it (the Windows runnable folder): the first test to a verdict.
scenario_elsewhere() {
    local shipped questions shown n
    shipped=$(dirname "$program")/data/exin.tst
    [ -f "$shipped" ] || fail "no tests beside the program: $shipped"
    questions=$(sed -n 1p "$shipped" | tr -dc 0-9) shown=$(sed -n 2p "$shipped" | tr -dc 0-9)
    wait_until "catalogue at start" catalogue_in_front
    step "title 1 from a folder with no data: its questions, from beside the program"
    click_title 1
    for n in $(seq "$questions"); do
        wait_until "question $n of the shipped test" answers_lit any "$shown"
        click_answer 1
    done
    wait_until "the shipped test's verdict" verdict_shown
}
verdict_shown() {
    measure 3 3 $((client_w - 6)) $((client_h - 6))
    seen="black $black of $total, lime $lime, yellow $yellow"
    [ $((black * 100)) -ge $((total * 80)) ] && [ "$lime" -gt 0 ] && [ "$yellow" -eq 0 ]
}

# ---------------------------------------------------------------- main

declare -F "scenario_$scenario" >/dev/null || fail "unknown scenario '$scenario'"
start_xserver
if [ "$scenario" = wm ]; then
    command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 77; }
    HOME="$tmp" openbox >"$tmp/openbox.log" 2>&1 &
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
fi
start_program
"scenario_$scenario"
echo "PASS [$scenario]"
