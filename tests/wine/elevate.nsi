; SPDX-License-Identifier: MIT
; The installer's way of asking for rights, on its own: started plainly, it
; starts itself again through the "runas" verb with /CHILD, waits for that copy
; and ends with its exit code (42). Wine grants the rights without asking, so
; this checks the call itself: the structure given to Windows, the wait, the
; exit code passed on.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTFILE}"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "${NSH}"
!insertmacro ELEVATE ""

Section
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/CHILD" $0
    ${IfNot} ${Errors}
        SetErrorLevel 42
        Quit
    ${EndIf}
    Push "/CHILD"
    Call Elevate
    ${If} $0 <> 1
        SetErrorLevel 1
    ${EndIf}
SectionEnd
