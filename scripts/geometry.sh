# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive the real window: where the window puts
# things, read from the one place they are written, ui/catalogue.h, through a
# small program compiled from it on the spot (scripts/geometry.cpp; any C++17
# compiler, $CXX or c++).
#   geometry_load  sets, in pixels of the client area (below the menu bar):
#     client_w client_h      its size, which grows with the catalogue
#     title_left title_tops  the titles' left edge and their tops, top to bottom
#     question               the question's rectangle: left top width height
#     answers                the three answers' rectangles, each "left top width height"
#     title_x title_ys       a point inside each title (a title is 13-17 px high)
#     answer_x answer_ys     the middle of each answer
# It returns 1, with the compiler's words on standard error, if the program
# cannot be built.

# shellcheck disable=SC2034 # for the scripts that source this file
client_w=0 client_h=0 title_left=0 title_tops=() question=() answers=()
# shellcheck disable=SC2034
title_x=0 title_ys=() answer_x=0 answer_ys=()

geometry_load() {
    local root work printed rect i
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    work=$(mktemp -d)
    if ! "${CXX:-c++}" -std=c++17 -I"$root" -o "$work/geometry" "$root/scripts/geometry.cpp" ||
        ! printed=$("$work/geometry"); then
        rm -rf "$work"
        return 1
    fi
    rm -rf "$work"
    eval "$printed"
    title_x=$((title_left + 30)) title_ys=() answer_ys=()
    for i in "${!title_tops[@]}"; do title_ys[i]=$((title_tops[i] + 8)); done
    for i in "${!answers[@]}"; do
        read -r -a rect <<<"${answers[i]}"
        answer_x=$((rect[0] + rect[2] / 2)) answer_ys[i]=$((rect[1] + rect[3] / 2))
    done
}
