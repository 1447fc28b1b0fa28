#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the installer's file lists for a runnable folder: install.nsh (a File
# command for each file, in its folder) and uninstall.nsh (a Delete for each, then
# the folders deepest first), and prints the folder's size in kB.
# Usage: filelists.sh STAGE OUTDIR
# shellcheck disable=SC2016 # $INSTDIR is the installer's variable, written as it is
set -euo pipefail
stage=$(cd "$1" && pwd)
out=$2
windows() { printf '%s' "${1//\//\\}"; }

cd "$stage"
: >"$out/install.nsh"
: >"$out/uninstall.nsh"
while IFS= read -r dir; do
    rel=${dir#.}
    printf 'SetOutPath "$INSTDIR%s"\n' "$(windows "$rel")" >>"$out/install.nsh"
    find "$dir" -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
        printf 'File "%s"\n' "$stage/${file#./}" >>"$out/install.nsh"
        printf 'Delete "$INSTDIR\\%s"\n' "$(windows "${file#./}")" >>"$out/uninstall.nsh"
    done
done < <(find . -type d | LC_ALL=C sort)
find . -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r dir; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(windows "${dir#./}")" >>"$out/uninstall.nsh"
done
du -sk "$stage" | cut -f1
