; SPDX-License-Identifier: MIT
; A shortcut as a user makes one by hand: no start folder («Рабочая папка» left
; empty), so the program starts in whatever folder its starter is in.
; Usage: SHORTCUT_LINK=C:\...\name.lnk SHORTCUT_TARGET=C:\...\program.exe shortcut.exe
; (from the environment: Wine quotes a path with blanks on the command line)
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTFILE}"
Section
    ReadEnvStr $1 SHORTCUT_LINK
    ReadEnvStr $2 SHORTCUT_TARGET
    ; The shortcut's start folder is the output folder: none.
    StrCpy $OUTDIR ""
    CreateShortCut "$1" "$2"
SectionEnd
