#pragma once
// The installer's program shell: the full-screen frame window with its MDI client painted in a
// colour gradient, the "Info" menu helpers, the DDE "open" conversation, the registration of
// document types named by the version resource, and the message loop in which a 100 ms timer
// drives the application object's idle operation. The wizard's pages float over the frame.
#include <windows.h>

#include "UZFKTypes.h"

class CB_LLArray;

class CInstallerShell {
public:
  // WinMain's work: application object, classes, frame, start, loop, teardown.
  static int RunInstaller(HINSTANCE fInstance, HINSTANCE fPrevious, int fShow);

  // The window icon named by the version resource (XVER 10000 field 12; 0: none): 0, or the
  // resource's read error.
  static int16 LoadAppIcon(HINSTANCE fInstance);

  // The frame window (its class registered on the first call, with the icon of LoadAppIcon),
  // registered as the stand-alone host's main window. With fEndsLoop its destruction posts the quit message.
  static HWND CreateFrame(HINSTANCE fInstance, int fShow, bool fEndsLoop);
  static HWND GetFrame();

  static void InstallGradientBackground();
  static void SetGradientColors(int fTopR, int fTopG, int fTopB, int fBottomR, int fBottomG, int fBottomB);
  static COLORREF GradientColor(int fRow, int fHeight);  // the colour of one row of the client

  // Document types of the version resource (extensions in field 11): 29003 when none is
  // listed, the registry's first error (nothing more is written then), else 0.
  static int16 RegisterDocumentTypes();
  static int16 RegisterDocumentTypes(CB_LLArray& fVersion);  // from a version text already read

  static LRESULT CALLBACK FrameWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  static LRESULT CALLBACK MdiClientGradientProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  // The frame of a framework dialog opened as an MDI child ("MdiChild_Class"): never minimised
  // or maximised, sized with its dialog, its close asks the dialog first.
  static LRESULT CALLBACK MdiChildWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);

  // Dispatches messages until WM_QUIT; keys go to the shortcuts, then to the front dialog.
  static int MessageLoop();

private:
  static void DdeInitiate(HWND fClient, ATOM fApplication, ATOM fTopic);
  static void DdeExecute(HWND fClient, LPARAM fPacked);
};

// Menu helpers of the frame: a new popup menu on the frame's menu bar (none: null), and an
// item with the next id of a process-wide counter (a text starting with "-" is a separator: 0).
HMENU OS_AppendMenu(const char* fName);
int32 OS_AppendMenuItem(HMENU fMenu, const char* fText);
void OS_SetMenuItemText(HMENU fMenu, int32 fItemID, const char* fText);
