; The NSIS installer of the tests' programs, one script for all of them:
;   makensis -NOCD -DKEY=AcmeWriter "-DNAME=Acme Writer" -DFOLDER=Acme\Writer
;            -DMENU=Acme -DEXE=writer.exe [-DVIEW32] [-DDESKTOP] [-DLOCATION]
;            [-DSETTINGS] [-DLOG] -DOUT=<file> setup.nsi
; (in the folder that holds program.exe, made from program.nsi)
; KEY     the uninstall entry's key        NAME   its DisplayName
; FOLDER  below Program Files (with VIEW32: Program Files (x86), and the
;         entry under Wow6432Node, as a 32-bit installer lays it out)
; MENU    the Start Menu folder (all users) holding the program's shortcut
;         and its uninstaller's
; DESKTOP a desktop shortcut (all users)
; LOCATION the entry records InstallLocation (otherwise only
;         UninstallString and DisplayIcon say where the program is)
; SETTINGS the program's settings in the user's AppData\Roaming\FOLDER
; LOG     the uninstaller writes uninstall.log in the folder and leaves it
; The program file is program.exe (program.nsi) installed as EXE; the
; uninstaller removes what the installer made, as NSIS uninstallers do,
; folders only when empty.
Unicode true
Target amd64-unicode
Name "${NAME}"
OutFile "${OUT}"
SetCompressor zlib
RequestExecutionLevel admin
!ifdef VIEW32
; Where a 32-bit installer's $PROGRAMFILES is on a 64-bit system: the
; folder the system names for 32-bit programs.
!define VIEW 32
Function .onInit
  SetRegView 64
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir (x86)"
  StrCpy $INSTDIR "$0\${FOLDER}"
FunctionEnd
!else
InstallDir "$PROGRAMFILES64\${FOLDER}"
!define VIEW 64
!endif
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"

Section
  SetRegView ${VIEW}
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=${EXE}" program.exe
  WriteUninstaller "$INSTDIR\uninst.exe"
  CreateDirectory "$SMPROGRAMS\${MENU}"
  CreateShortcut "$SMPROGRAMS\${MENU}\${NAME}.lnk" "$INSTDIR\${EXE}"
  CreateShortcut "$SMPROGRAMS\${MENU}\Uninstall ${NAME}.lnk" "$INSTDIR\uninst.exe"
!ifdef DESKTOP
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\${EXE}"
!endif
  WriteRegStr HKLM "${ENTRY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${ENTRY}" "UninstallString" '"$INSTDIR\uninst.exe"'
  WriteRegStr HKLM "${ENTRY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${ENTRY}" "Publisher" "${MENU}"
!ifdef LOCATION
  WriteRegStr HKLM "${ENTRY}" "InstallLocation" "$INSTDIR"
!endif
!ifdef SETTINGS
  SetShellVarContext current
  CreateDirectory "$APPDATA\${FOLDER}"
  WriteINIStr "$APPDATA\${FOLDER}\settings.ini" "window" "width" "640"
!endif
SectionEnd

Section Uninstall
  SetRegView ${VIEW}
  SetShellVarContext all
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\uninst.exe"
!ifdef LOG
  FileOpen $0 "$INSTDIR\uninstall.log" w
  FileWrite $0 "Removed ${NAME}.$\r$\n"
  FileClose $0
!endif
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  Delete "$SMPROGRAMS\${MENU}\${NAME}.lnk"
  Delete "$SMPROGRAMS\${MENU}\Uninstall ${NAME}.lnk"
  RMDir "$SMPROGRAMS\${MENU}"
!ifdef DESKTOP
  Delete "$DESKTOP\${NAME}.lnk"
!endif
  DeleteRegKey HKLM "${ENTRY}"
SectionEnd
