#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs a runnable folder as the Windows installer: the file lists of the
# folder, the licence page (the Russian translation with the original English
# text below it) and makensis.
# Usage: installer.sh RUNNABLE_FOLDER VERSION SETUP.EXE [MAKENSIS OPTION...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$(cd "$1" && pwd)
version=$2
outfile=$(realpath -m "$3")
shift 3
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT

size_kb=$("$here/filelists.sh" "$stage" "$lists")
# UTF-8 with a byte-order mark and CR LF: the licence box reads it so.
{
    printf '\xef\xbb\xbf'
    cat "$here/licence-ru.txt"
    printf '\n'
    cat "$here/../../LICENSE"
} | sed 's/$/\r/' >"$lists/licence.txt"
makensis -V2 "$@" -DVERSION="$version" -DSIZE_KB="$size_kb" -DLISTS="$lists" \
    -DICON="$here/../icons/psytests.ico" -DOUTFILE="$outfile" "$here/psytests.nsi"
