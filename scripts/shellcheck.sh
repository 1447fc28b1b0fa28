#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs shellcheck (settings in .shellcheckrc) over every shell script of the
# tree: the *.sh files and every file that starts with a shell's "#!". Build
# folders are left out. Usage: scripts/shellcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=()
while IFS= read -r -d '' file; do
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh\b'; then
        scripts+=("$file")
    fi
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f -print0 | sort -z)
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no findings"
