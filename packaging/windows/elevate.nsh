; SPDX-License-Identifier: MIT
; Runs this program again with administrator rights, PARAMETERS on its command
; line, waits for it and sets the exit code to its own. Sets $0 to 1 when it ran,
; 0 when Windows did not start it (the user refused the rights); uses $2 to $4.
; Instantiated as Elevate and un.Elevate: !insertmacro ELEVATE "" (or "un.").
!macro ELEVATE un
Function ${un}Elevate
    Exch $1
    ; SHELLEXECUTEINFOW with SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC: the
    ; "runas" verb is what asks Windows for the rights.
    ; The System plug-in packs structures: the padding is spelt out (112 bytes).
    System::Call '*(i 112, i 0x140, p $HWNDPARENT, w "runas", w "$EXEPATH", w r1, p 0, i ${SW_SHOWNORMAL}, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r2'
    System::Call 'shell32::ShellExecuteExW(p r2) i .r0'
    ${If} $0 <> 0
        System::Call '*$2(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r3)'
        System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
        System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r4)'
        System::Call 'kernel32::CloseHandle(p r3)'
        SetErrorLevel $4
        StrCpy $0 1
    ${EndIf}
    System::Free $2
    Pop $1
FunctionEnd
!macroend
