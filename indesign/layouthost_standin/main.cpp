// LayoutHost: the stand-in layout program. It loads the plug-ins below its Plug-Ins folder,
// starts them in the program's order, shows an MDI frame with the menus they built, opens
// the documents named on the command line, runs a script when given one, and shuts
// everything down in reverse. Exit code: 0, 1 for a bad command line, 2 when the script failed,
// 3 when the workspace file could not be written.
#include <windows.h>

#include <shellapi.h>

#include "shell/CommandLine.h"
#include "shell/Frame.h"
#include "shell/Script.h"

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\'));
}

// Messages first; an empty queue works off the schedule queue, then the idle tasks that are due,
// and waits for the next message or the next idle task.
void RunLoop() {
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (!gFrame.TranslateShortcut(&msg) && !TranslateMDISysAccel(gFrame.Client(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    gFrame.RebuildMenusIfNeeded();
    if (!HostRuntime::RunIdle()) MsgWaitForMultipleObjects(0, nullptr, FALSE, HostRuntime::IdleWait(), QS_ALLINPUT);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);
  CommandLine line = ParseCommandLine(args);
  if (!line.mError.empty()) {
    MessageBoxW(nullptr, line.mError.c_str(), L"LayoutHost", MB_OK | MB_ICONERROR);
    return 1;
  }
  if (!line.mJournal.empty()) {
    DeleteFileW(line.mJournal.c_str());
    HostRuntime::SetJournalFile(line.mJournal);
  }
  std::string error;
  if (!line.mScript.empty() && !gScript.Load(line.mScript, error)) {
    HostRuntime::JournalLine("script-error line 0: " + error);
    return 2;
  }
  if (!gFrame.Create(line.mUnattended)) return 1;
  HostRuntime::SetShell(&gFrame);

  HostOptions options;
  options.mHostFolder = ProgramFolder();
  options.mPluginsFolder = line.mPlugins;
  options.mUILanguage = line.mUILanguage;
  options.mDecimalComma = line.mDecimalComma;
  HostRuntime::LoadPlugins(options);
  HostRuntime::StartServices();
  gFrame.RebuildMenusIfNeeded();
  ShowWindow(gFrame.Window(), SW_SHOW);
  UpdateWindow(gFrame.Window());
  HostRuntime::RaisePanels();
  for (const std::wstring& doc : line.mDocuments) gFrame.OpenDocumentFile(doc, error);
  gScript.Start();

  RunLoop();

  gScript.ForgetClipboard();
  gFrame.CloseAll();
  bool workspaceKept = HostRuntime::StopServices();
  HostRuntime::UnloadPlugins();
  HostRuntime::SetShell(nullptr);
  if (gFrame.Window()) DestroyWindow(gFrame.Window());
  RuntimeLeaks leaks = HostRuntime::Leaks();
  HostRuntime::JournalLine("leaks " + std::to_string(leaks.mFreeBosses) + " " + std::to_string(leaks.mExtraRefs));
  int code = gScript.Failed() ? 2 : workspaceKept ? 0 : 3;
  HostRuntime::JournalLine("exit " + std::to_string(code));
  return code;
}
