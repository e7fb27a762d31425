#pragma once
// Windowing of a module that lives inside a host's message loop: common controls, OLE, the
// module's window class, one tooltip window for every dialog item, and a get-message hook on
// the host's user-interface thread that lets the open module dialogs see key messages first.
#include <windows.h>

#include "UZFKTypes.h"

// 1 while the hook looks at messages; the tree-list in-place editors set it to 0 while their
// own message loop runs.
extern int32 gCellEditorIdle;

class CWinAppMain {
public:
  // Common controls, OLE, the message hook (once per module) and the window class. Non-zero
  // when the common controls were initialised and the class was registered.
  static int32 InitWindowing();
  static int16 RegisterWindowClass(HINSTANCE fInstance);  // 0, or -1
  static void UnhookMessages();
  static HWND CreateToolTipWindow();  // made once; later calls answer the same window

  static HINSTANCE GetInstance();  // the module's instance (kept by the module entry)
  static void SetInstance(HINSTANCE fInstance);
  static const char* GetWindowClassName();  // "KVUNIWND_" and the module name
  static bool IsHooked();

  // Runs a registered shortcut for a key press; the message is neutralised when one ran.
  static int16 HandleShortcut(MSG* fMessage);
  static LRESULT CALLBACK GetMessageHook(int fCode, WPARAM fWParam, LPARAM fLParam);
};
