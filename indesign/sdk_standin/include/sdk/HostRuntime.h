#pragma once
// The runtime as the program (or an in-process test driver) runs it: start-up and shutdown in
// the program's order, the idle queue, the actions and menus the window shows, the leak check.
// The program's windows stay in the program; the runtime reaches them through IHostShell.
#include <windows.h>

#include <string>
#include <vector>

#include "Actions.h"
#include "LayoutRT.h"

// What the program offers the runtime. Without a shell, alerts are journaled and answered with
// their first button, and quitting only marks the request.
class IHostShell {
public:
  virtual ~IHostShell() {}
  virtual HWND MainWindow() = 0;
  // Answers the button chosen, from 1.
  virtual int16_t Alert(const PMString& fText, const std::vector<PMString>& fButtons, bool fWarning) = 0;
  virtual void Quit() = 0;
  virtual void MenusChanged() = 0;
  virtual void SelectionChanged() {}  // the active selection changed: the window redraws it
  virtual void ShowDocument(IDataBase*) {}     // an open document gets its layout window
  virtual void DocumentClosing(IDataBase*) {}  // its window goes, whoever closes it
  virtual HWND ViewOf(IDataBase*) { return nullptr; }  // the document's layout window, if any
};

struct HostOptions {
  std::wstring mHostFolder;     // the program's folder: Plug-Ins below it, Workspace.xml in it
  std::wstring mPluginsFolder;  // where *.pln files are searched; empty: <host folder>\Plug-Ins
  int32_t mUILanguage = 0;      // the language code of the user-interface locale (19, 18, other)
  bool mDecimalComma = false;
};

struct MenuEntry {
  ActionID mAction;
  PMString mPath;
  double mPosition;
};

// A keyboard shortcut of an action: the key's character code and the program's modifier bits
// (0x1 Ctrl, 0x10 Shift, 0x100 Alt).
struct ShortcutEntry {
  ActionID mAction;
  int32_t mKey;
  int32_t mModifiers;
};

struct RuntimeLeaks {
  int32_t mFreeBosses;
  int32_t mExtraRefs;
};

class LAYOUTRT_API HostRuntime {
public:
  static void SetShell(IHostShell* fShell);
  static const HostOptions& Options();
  // The first steps of start-up: find and load the plug-ins, read their resources, register
  // their implementations and call Load. The program goes on without a plug-in that fails.
  static void LoadPlugins(const HostOptions& fOptions);
  // The rest of start-up: the workspace, the program's actions (filters run), the start-up
  // services, the panels, the palette manager, change 260.
  static void StartServices();
  // Shutdown in reverse: workspace written, palette manager and start-up services shut down.
  // False when the workspace file could not be written (the old one is kept).
  static bool StopServices();
  static void UnloadPlugins();  // Unload, then FreeLibrary
  // Puts the shown panels on screen above the main window, once that is shown: those restored
  // at start-up wait for it.
  static void RaisePanels();
  // Tells the observers of the active selection that it changed (another document in front).
  static void ActiveSelectionChanged();

  // Works off the schedule queue; true when a command ran. With the queue empty, the idle tasks
  // that are due run instead (and false is answered).
  static bool RunIdle();
  static void RunIdleTasks();  // the installed idle tasks that are due, once each
  // Milliseconds until the next idle task with a delay is due; INFINITE when none waits.
  static DWORD IdleWait();
  static bool QuitRequested();

  static std::vector<MenuEntry> MenuEntries();
  static std::vector<ShortcutEntry> Shortcuts();
  static PMString ActionName(ActionID fAction);
  // Asks the components of the actions for their names and states (1 enabled, 2 checked).
  static void UpdateActionStates(ActionStateList& fList);
  // Runs the action through its component; false when the program refuses (a modal dialog holds it).
  static bool DoAction(ActionID fAction);
  static bool ModalStateHeld();

  static RuntimeLeaks Leaks();
  static void SetJournalFile(const std::wstring& fPath);
  static void JournalLine(const std::string& fText);
};
