// The entry of Installer.exe.
#include <windows.h>

#include "UInstallerMain.h"
#include "UInstallerShell.h"
#include "UWinAppMain.h"

// The framework's module export asks for this hook; the installer makes its object in the shell.
int16 CreateMainObject(HINSTANCE fInstance) { return CreateInstallerMain(fInstance); }

int WINAPI WinMain(HINSTANCE fInstance, HINSTANCE fPrevious, LPSTR, int fShow) {
  CWinAppMain::SetInstance(fInstance);
  return CInstallerShell::RunInstaller(fInstance, fPrevious, fShow);
}
