; The Windows installer of Velquist, made by scripts/package-windows.sh with makensis. It installs
; the two programs with the Qt and MinGW run-time files they load, and what the window ships beside
; it (Samples, drag.ico, HAND-M.CUR, x\o.cjs), into one folder; a Start-menu entry with the
; program's icon; and an uninstaller that removes exactly what was installed. The user's settings
; (Harlwick.ini in the user's application-data folder) and files the user made stay.
;
; makensis -DVERSION=1.0.0 -DSTAGING=DIR -DFILES=LIST.nsh -DOUTFILE=SETUP.exe velquist.nsi, where
; DIR holds the installed tree (cmake --install) and LIST.nsh the macros InstallFiles and
; RemoveFiles that name each of its files and folders.

; A 64-bit installer for the 64-bit programs: it runs where they run, without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "${FILES}"

Name "Velquist"
Caption "Velquist ${VERSION} Setup"
OutFile "${OUTFILE}"
Icon "${STAGING}\..\velquist.ico"
UninstallIcon "${STAGING}\..\velquist.ico"
InstallDir "$PROGRAMFILES64\Velquist"
InstallDirRegKey HKLM "Software\Velquist" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velquist"
VIAddVersionKey "FileDescription" "Velquist Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Velquist"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velquist"

Section "Velquist"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Velquist.lnk" "$INSTDIR\velquist.exe" "" "$INSTDIR\velquist.exe" 0
  WriteRegStr HKLM "Software\Velquist" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velquist"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Velquist"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velquist.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: pieces the user split beside the samples, or anything
; else the user left in the folder, keep the folder too.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Velquist.lnk"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Velquist"
SectionEnd
