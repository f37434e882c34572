; The Windows installer: a per-user install under the local programs folder with a Start-menu
; entry and an uninstaller. It also takes the arguments the program's updater passes:
;   /P        passive: progress only, no questions
;   /S        silent (NSIS itself)
;   /R        start the program when done
;   /UPDATE   the running program is being replaced: wait for it to end first
;   /ARGS …   everything after it is handed to the program started by /R
; makensis -DVERSION=x.y.z -DPROGRAM_DIR=<folder of the built program> -DICON=<.ico> -DOUTFILE=<file>
;          [-DSIGN=<command that signs the file it is given in place>]
; 64-bit like the program, so it runs where only 64-bit Windows programs can (wine64 in tests).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

; With SIGN (scripts/release), makensis has the uninstaller signed before it packs it, and the
; installer once it is written.
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "StrFunc.nsh"
!include "MUI2.nsh"
${StrStr}

!define PRODUCT "Lucidra"
!define IDENTIFIER "com.brennoc.lucidra-desktop"
!define EXE "lucidra-desktop.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "CompanyName" "Brennoc"
VIAddVersionKey "LegalCopyright" "Brennoc"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Passive
Var Restart
Var ProgramArgs

Function .onInit
  ${GetParameters} $0
  ; Everything after /ARGS belongs to the program, quoting and slashes included; the
  ; installer's own options are read only from what comes before.
  ${StrStr} $1 $0 "/ARGS"
  ${If} $1 != ""
    StrCpy $ProgramArgs $1 "" 5
    StrLen $2 $1
    IntOp $2 0 - $2
    StrCpy $0 $0 $2
  ${EndIf}
  ${GetOptions} $0 "/P" $1
  ${IfNot} ${Errors}
    StrCpy $Passive 1
    SetAutoClose true
  ${EndIf}
  ${GetOptions} $0 "/R" $1
  ${IfNot} ${Errors}
    StrCpy $Restart 1
  ${EndIf}
  ${GetOptions} $0 "/UPDATE" $1
  ${IfNot} ${Errors}
    Call WaitForProgramEnd
  ${EndIf}
FunctionEnd

Function SkipWhenPassive
  ${If} $Passive == 1
    Abort
  ${EndIf}
FunctionEnd

; The updater starts the installer and then ends the program; its files are free once the
; program's single-instance mutex is gone. Waits at most ten seconds.
Function WaitForProgramEnd
  StrCpy $2 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${IDENTIFIER}-sim") p .r1'
    ${If} $1 = 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
    Sleep 200
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= 50
FunctionEnd

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/${EXE}"
  File "${PROGRAM_DIR}/WebView2Loader.dll"
  File "${PROGRAM_DIR}/libsodium.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Brennoc"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ${If} $Restart == 1
    Exec '"$INSTDIR\${EXE}"$ProgramArgs'
  ${EndIf}
SectionEnd

; Removes what the installer put in place and the link registration the program wrote. The
; user's settings file (in the roaming folder) and the web view's data stay.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\libsodium.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Classes\lucidra"
SectionEnd
