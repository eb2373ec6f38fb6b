; The Windows x64 setup program. scripts/package.sh runs makensis with
;   -DVERSION=x.y.z -DSTAGE=<folder holding what is installed> -DSIZE_KB=<its size>
;   -DICON=<the application icon as .ico> -DOUTFILE=<exe>
; The stage holds the TORVELL.vst3 bundle folder, the Standalone TORVELL.exe, torvell-render.exe,
; README.txt and LICENSE.txt.
Unicode true
; A 64-bit setup program: it sees the 64-bit Program Files and registry whichever way it is started.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TORVELL"
!define VST3_FOLDER "$COMMONFILES64\VST3"

Name "TORVELL ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Oskaro\TORVELL"
BrandingText "Oskaro TORVELL ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "TORVELL"
VIAddVersionKey /LANG=1033 "CompanyName" "Oskaro"
VIAddVersionKey /LANG=1033 "FileDescription" "TORVELL ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Oskaro, GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_BOTTOM "TORVELL is free software under the GNU General Public License, version 3 or later. Click I Agree to install it."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "TORVELL needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "TORVELL"
    SectionIn RO
    ; An earlier copy goes first, so that none of its files outlives an upgrade.
    RMDir /r "${VST3_FOLDER}\TORVELL.vst3"
    SetOutPath "${VST3_FOLDER}"
    File /r "${STAGE}/TORVELL.vst3"

    SetOutPath "$INSTDIR"
    File "${STAGE}/torvell-render.exe"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/TORVELL.exe"
    CreateShortcut "$SMPROGRAMS\TORVELL.lnk" "$INSTDIR\TORVELL.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entry in Apps & features; writing it again on an upgrade keeps it one entry.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "TORVELL"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Oskaro"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://oskaro.audio"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "${VST3_FOLDER}\TORVELL.vst3"
    ; The VST3 folder itself only if nothing else is in it.
    RMDir "${VST3_FOLDER}"
    Delete "$SMPROGRAMS\TORVELL.lnk"
    Delete "$INSTDIR\TORVELL.exe"
    Delete "$INSTDIR\torvell-render.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The maker's folder, once no other Oskaro product is in it.
    RMDir "$INSTDIR\.."
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
