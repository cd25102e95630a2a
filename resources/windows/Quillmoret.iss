; The Windows installer of Quillmoret (Inno Setup 6), made from the folder that
; windeployqt and the copies of docs/windows.md filled:
;   ISCC.exe /DDeployDir=C:\path\to\deploy resources\windows\Quillmoret.iss
; Installs for the current user without administrator rights unless a
; machine-wide install is chosen; the library in %LOCALAPPDATA%\Quillmoret is
; the program's and stays when Quillmoret is removed.

#define AppName "Quillmoret"
; Kept in step with project(VERSION) in CMakeLists.txt.
#define AppVersion "5.3.2.32"
#define AppExe "quillmoret.exe"
; The course package type of resources/desktop/org.quillmoret.Quillmoret.xml.
#define PackageExtension ".qlcourse"
#define PackageMimeType "application/x-quillmoret-course"
#define PackageProgId "Quillmoret.CoursePackage"

#ifndef DeployDir
  #error Pass /DDeployDir=<the deployed program folder> to ISCC
#endif

[Setup]
; Identifies the program to the system across versions: never change it.
AppId={{72AA3959-155B-4578-90E2-DF9D7F071F25}
AppName={#AppName}
AppVersion={#AppVersion}
AppVerName={#AppName} {#AppVersion}
AppPublisher=Quillmoret developers
AppPublisherURL=https://quillmoret.org/
DefaultDirName={autopf}\{#AppName}
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
PrivilegesRequiredOverridesAllowed=dialog
ArchitecturesAllowed=x64
ArchitecturesInstallIn64BitMode=x64
MinVersion=6.1sp1
ChangesAssociations=yes
CloseApplications=yes
UninstallDisplayIcon={app}\{#AppExe}
OutputBaseFilename=quillmoret-{#AppVersion}-setup
Compression=lzma2
SolidCompression=yes
WizardStyle=modern

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"; Flags: unchecked

[Files]
Source: "{#DeployDir}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{autoprograms}\{#AppName}"; Filename: "{app}\{#AppExe}"
Name: "{autodesktop}\{#AppName}"; Filename: "{app}\{#AppExe}"; Tasks: desktopicon

[Registry]
; HKA is the current user's classes for a per-user install, the machine's
; otherwise.
Root: HKA; Subkey: "Software\Classes\{#PackageExtension}"; ValueType: string; ValueName: ""; ValueData: "{#PackageProgId}"; Flags: uninsdeletevalue
Root: HKA; Subkey: "Software\Classes\{#PackageExtension}"; ValueType: string; ValueName: "Content Type"; ValueData: "{#PackageMimeType}"; Flags: uninsdeletevalue
Root: HKA; Subkey: "Software\Classes\{#PackageExtension}\OpenWithProgids"; ValueType: string; ValueName: "{#PackageProgId}"; ValueData: ""; Flags: uninsdeletevalue
Root: HKA; Subkey: "Software\Classes\{#PackageProgId}"; ValueType: string; ValueName: ""; ValueData: "Quillmoret course package"; Flags: uninsdeletekey
; The second icon of quillmoret.exe (resources/windows/quillmoret.rc).
Root: HKA; Subkey: "Software\Classes\{#PackageProgId}\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: "{app}\{#AppExe},1"
Root: HKA; Subkey: "Software\Classes\{#PackageProgId}\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\{#AppExe}"" ""%1"""
Root: HKA; Subkey: "Software\Classes\Applications\{#AppExe}\SupportedTypes"; ValueType: string; ValueName: "{#PackageExtension}"; ValueData: ""; Flags: uninsdeletekey

[Run]
Filename: "{app}\{#AppExe}"; Description: "{cm:LaunchProgram,{#AppName}}"; Flags: nowait postinstall skipifsilent
