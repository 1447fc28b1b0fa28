; SPDX-License-Identifier: MIT
; The Windows installer. packaging/windows/installer.sh defines VERSION, SIZE_KB,
; ICON, LISTS (the folder of the generated file lists and the licence) and OUTFILE.
;
; It installs for the current user (no rights needed: the user's own Programs
; folder, HKCU, the user's Start menu) or for all users (Program Files, HKLM, the
; common Start menu). It starts without rights and asks Windows for them only
; when all users are chosen, by starting itself again elevated.
; Command line: /S silent; /ALLUSERS or /CURRENTUSER (the default); /DESKTOP for
; a desktop shortcut; /D=FOLDER last, as usual.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"

!define PRODUCT "Психологические тесты"
!define PUBLISHER "Разработчики программы «Психологические тесты»"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\psytests"
!define FOLDER "Psytests"
!define SHORTCUT "Тесты.lnk"
!define WINDOW_TITLE "Сборник психологических тестов"

; NSIS puts the name where Russian needs the genitive («Установка …», «мастера
; установки …»): "программы «…»" reads right there. The texts that would need
; the nominative are given below in full.
Name "программы «${PRODUCT}»"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}. MIT"

Var AllUsers    ; 1: for all users
Var WantDesktop ; 1: a desktop shortcut
Var Elevated    ; 1: started again with rights after the choice was made
Var OwnFolder   ; 1: the folder was given with /D=
Var ModeAll
Var ModeUser
Var DesktopBox

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "Мастер установит на Ваш компьютер программу «${PRODUCT}» версии ${VERSION}: десять коротких тестов для самопроверки.$\r$\n$\r$\nЕсли программа открыта, мастер предложит закрыть её перед установкой.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!define MUI_PAGE_HEADER_TEXT "Лицензия"
!define MUI_PAGE_HEADER_SUBTEXT "Программа распространяется свободно по лицензии MIT."
!define MUI_LICENSEPAGE_TEXT_TOP "Прочтите условия лицензии. Для перемещения по тексту используйте клавиши PageUp и PageDown."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Лицензия разрешает пользоваться программой, копировать её и распространять. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LISTS}\licence.txt"

Page custom OptionsPage OptionsLeave

!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программа будет установлена в указанную папку. Чтобы выбрать другую папку, нажмите кнопку «Обзор». $_CLICK"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TEXT "Программа «${PRODUCT}» установлена на Ваш компьютер.$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."
!define MUI_FINISHPAGE_RUN "$INSTDIR\psytests.exe"
!define MUI_FINISHPAGE_RUN_TEXT "&Запустить программу"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Прочтите.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "&Показать файл «Прочтите»"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_SUBTEXT "Удаление программы «${PRODUCT}» с компьютера."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа «${PRODUCT}» будет удалена с Вашего компьютера. Файлы, которые Вы сами добавили в её папку, останутся. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

; NSIS's own sentences, with the button names in Russian quotes.
LangString ^ClickNext ${LANG_RUSSIAN} "Нажмите кнопку «Далее», чтобы продолжить."
LangString ^ClickInstall ${LANG_RUSSIAN} "Нажмите кнопку «Установить», чтобы начать установку."
LangString ^ClickUninstall ${LANG_RUSSIAN} "Нажмите кнопку «Удалить», чтобы начать удаление."

!include "elevate.nsh"
!insertmacro ELEVATE ""
!insertmacro ELEVATE "un."

; Windows keeps the files of a running program open: every copy of the program
; started from the install folder is asked to close (after asking the user, when
; not silent) and ended if it has not closed within five seconds. The question
; names no button: Windows labels them in its own language.
!macro CLOSE_RUNNING un
Function ${un}CloseRunning
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $3 0 ; the user has agreed
    StrCpy $0 0
    ${Do}
        FindWindow $0 "" "${WINDOW_TITLE}" "" $0
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
        ; PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE
        System::Call 'kernel32::OpenProcess(i 0x101001, i 0, i r1) p .r1'
        ${If} $1 P<> 0
            System::Call 'kernel32::QueryFullProcessImageNameW(p r1, i 0, w .r2, *i ${NSIS_MAX_STRLEN})'
            ${If} $2 == "$INSTDIR\psytests.exe"
                ${If} $3 = 0
                    MessageBox MB_YESNO|MB_ICONQUESTION "Программа «${PRODUCT}» сейчас открыта. Закрыть её и продолжить?" /SD IDYES IDYES agreed
                    System::Call 'kernel32::CloseHandle(p r1)'
                    Abort
                    agreed:
                    StrCpy $3 1
                ${EndIf}
                SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
                System::Call 'kernel32::WaitForSingleObject(p r1, i 5000) i .r2'
                ${If} $2 <> 0
                    System::Call 'kernel32::TerminateProcess(p r1, i 1)'
                    System::Call 'kernel32::WaitForSingleObject(p r1, i 5000)'
                ${EndIf}
                StrCpy $0 0 ; search again from the first window
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r1)'
        ${EndIf}
    ${Loop}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING ""
!insertmacro CLOSE_RUNNING "un."

!macro IS_ADMIN result
    ; True only in an elevated process: what writing to HKLM and Program Files needs.
    System::Call 'shell32::IsUserAnAdmin() i .s'
    Pop ${result}
!macroend

; Sets the shell folders, the registry root (SHCTX) and, unless given with /D=,
; the install folder for the chosen mode.
Function ApplyMode
    ${If} $AllUsers = 1
        SetShellVarContext all
        StrCpy $0 "$PROGRAMFILES64\${FOLDER}"
    ${Else}
        SetShellVarContext current
        GetKnownFolderPath $0 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; the user's Programs folder
        ${If} $0 == ""
            StrCpy $0 "$LOCALAPPDATA\Programs"
        ${EndIf}
        StrCpy $0 "$0\${FOLDER}"
    ${EndIf}
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
        StrCpy $0 $1
    ${EndIf}
    ${If} $OwnFolder != 1
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Программе нужна 64-разрядная Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    ${If} $INSTDIR != ""
        StrCpy $OwnFolder 1
    ${EndIf}
    ; On the page, an installation for all users that exists already is the
    ; default choice; silently, the current user is, unless /ALLUSERS is given.
    StrCpy $AllUsers 0
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${IfNot} ${Silent}
    ${AndIf} $0 == ""
    ${AndIf} $1 != ""
        StrCpy $AllUsers 1
    ${EndIf}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $0
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $0
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/DESKTOP" $0
    ${IfNot} ${Errors}
        StrCpy $WantDesktop 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/ELEVATED" $0
    ${IfNot} ${Errors}
        StrCpy $Elevated 1
    ${EndIf}
    Call ApplyMode
    !insertmacro IS_ADMIN $0
    ${If} ${Silent}
    ${AndIf} $AllUsers = 1
    ${AndIf} $0 = 0
        StrCpy $1 "/S /ALLUSERS"
        ${If} $WantDesktop = 1
            StrCpy $1 "$1 /DESKTOP"
        ${EndIf}
        ${If} $OwnFolder = 1
            StrCpy $1 "$1 /D=$INSTDIR"
        ${EndIf}
        Push $1
        Call Elevate
        ${If} $0 = 0
            SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        ${EndIf}
        Quit
    ${EndIf}
FunctionEnd

Function SkipWhenElevated
    ${If} $Elevated = 1
        Abort
    ${EndIf}
FunctionEnd

Function OptionsPage
    ${If} $Elevated = 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Параметры установки" "Выберите, для кого установить программу."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 30u "Только для себя программу можно установить без прав администратора.$\r$\nДля всех пользователей нужны права администратора: Windows запросит их."
    Pop $0
    ${NSD_CreateRadioButton} 10u 36u -10u 12u "Только для &меня"
    Pop $ModeUser
    ${NSD_OnClick} $ModeUser OptionsShield
    ${NSD_CreateRadioButton} 10u 52u -10u 12u "Для &всех пользователей этого компьютера"
    Pop $ModeAll
    ${NSD_OnClick} $ModeAll OptionsShield
    ${NSD_CreateCheckbox} 0u 80u 100% 12u "Создать &ярлык на рабочем столе"
    Pop $DesktopBox
    ${If} $AllUsers = 1
        ${NSD_Check} $ModeAll
    ${Else}
        ${NSD_Check} $ModeUser
    ${EndIf}
    ${If} $WantDesktop = 1
        ${NSD_Check} $DesktopBox
    ${EndIf}
    Push 0
    Call OptionsShield
    nsDialogs::Show
FunctionEnd

; The shield on «Далее» tells that the next step asks for administrator rights.
Function OptionsShield
    Pop $0 ; the control clicked, when called as a handler
    ${NSD_GetState} $ModeAll $1
    !insertmacro IS_ADMIN $2
    ${If} $2 <> 0
        StrCpy $1 0
    ${EndIf}
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 0x160C 0 $1 ; BCM_SETSHIELD
FunctionEnd

Function OptionsLeave
    ${NSD_GetState} $ModeAll $AllUsers
    ${NSD_GetState} $DesktopBox $WantDesktop
    Call ApplyMode
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 0x160C 0 0
    !insertmacro IS_ADMIN $0
    ${If} $AllUsers = 1
    ${AndIf} $0 = 0
        StrCpy $1 "/ALLUSERS /ELEVATED"
        ${If} $WantDesktop = 1
            StrCpy $1 "$1 /DESKTOP"
        ${EndIf}
        HideWindow
        Push $1
        Call Elevate
        ${If} $0 = 1
            Quit
        ${EndIf}
        ShowWindow $HWNDPARENT ${SW_SHOW}
        MessageBox MB_ICONINFORMATION "Без прав администратора программу можно установить только для себя."
        Abort
    ${EndIf}
FunctionEnd

; Started again with rights, the installer begins at this page: there is no
; going back to the choice made without them.
Function DirectoryShow
    ${If} $Elevated = 1
        GetDlgItem $0 $HWNDPARENT 3
        EnableWindow $0 0
    ${EndIf}
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    Call CloseRunning
    ; An earlier installation is removed by its own uninstaller: it knows what
    ; that version put here and leaves what the user added. Run in place (_?=),
    ; it waits; the same version installed again is so repaired.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
            StrCpy $WantDesktop 1
        ${EndIf}
        DetailPrint "Удаление прежней версии…"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    ${EndIf}
    !include "${LISTS}\install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcuts start the program in the install folder, beside its data\.
    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\psytests.exe" "" "$INSTDIR\psytests.exe" 0 \
        SW_SHOWNORMAL "" "Десять коротких психологических тестов для самопроверки"
    ${If} $WantDesktop = 1
        CreateShortCut "$DESKTOP\${SHORTCUT}" "$INSTDIR\psytests.exe" "" "$INSTDIR\psytests.exe" 0 \
            SW_SHOWNORMAL "" "Десять коротких психологических тестов для самопроверки"
    ${EndIf}

    ; SHCTX: HKLM for all users, HKCU for the current user.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\psytests.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The uninstaller follows the installation it belongs to: for all users when the
; machine's entry names its folder, and then it asks for rights as the installer did.
Function un.onInit
    SetRegView 64
    StrCpy $AllUsers 0
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    !insertmacro IS_ADMIN $0
    ${If} $AllUsers = 1
    ${AndIf} $0 = 0
        ${GetParameters} $1
        ; _?= keeps this copy in the temporary folder working on the install folder.
        Push "$1 _?=$INSTDIR"
        Call un.Elevate
        ${If} $0 = 0
            MessageBox MB_ICONSTOP "Программа установлена для всех пользователей: удалить её можно только с правами администратора." /SD IDOK
            SetErrorLevel 740
        ${EndIf}
        Quit
    ${EndIf}
FunctionEnd

; Removes what this version put in place, file by file, and the folders it made
; once they are empty: anything else the user keeps there stays. An upgrade has
; already removed what the earlier version put there by that version's own list.
Section "Uninstall"
    Call un.CloseRunning
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$DESKTOP\${SHORTCUT}"
    !include "${LISTS}\uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
