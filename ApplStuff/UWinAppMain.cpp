#include "UWinAppMain.h"

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>

#include "UOS_DlogMgr.h"
#include "UOS_ZFKMain.h"
#include "UZFKTrace.h"

int32 gCellEditorIdle = 1;

namespace {
HHOOK gHook = nullptr;
HWND gToolTip = nullptr;
char gClassName[128] = "";

void Neutralise(MSG* fMessage) {
  fMessage->message = WM_NULL;
  fMessage->wParam = 0;
  fMessage->lParam = 0;
}

// The windows of the open module dialogs that hold the window (itself or as a parent),
// outermost first; only these can take a message for it.
int DialogsHolding(COS_DlogMgr& fManager, HWND fWindow, HWND fOut[16]) {
  int n = 0;
  for (HWND w = fWindow; w && n < 16; w = GetParent(w))
    if (fManager.FindDlogByWindow(w)) fOut[n++] = w;
  for (int i = 0; i < n / 2; ++i) {
    HWND t = fOut[i];
    fOut[i] = fOut[n - 1 - i];
    fOut[n - 1 - i] = t;
  }
  return n;
}

// The ActiveX control host of the browser and video items; loaded here rather than in the
// module entry, where loading a library under the loader lock is not safe.
void InitControlHosting() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE atl = LoadLibraryW(L"atl.dll");
  if (!atl) return;
  typedef BOOL(WINAPI * InitFn)();
  InitFn init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
  if (init) init();
}
}  // namespace

bool CWinAppMain::IsHooked() { return gHook != nullptr; }

const char* CWinAppMain::GetWindowClassName() {
  if (!gClassName[0]) {
    COS_ZFKMain* app = ZFK_GetMainApp();
    const char* name = app ? app->GetModuleName() : nullptr;
    snprintf(gClassName, sizeof gClassName, "KVUNIWND_%s", name ? name : "");
  }
  return gClassName;
}

int32 CWinAppMain::InitWindowing() {
  INITCOMMONCONTROLSEX icc;
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_WIN95_CLASSES;
  bool controls = InitCommonControlsEx(&icc) != 0;
  if (!controls) ZFK_ReportError(__FILE__, __LINE__, "InitCommonControlsEx failed");
  OleInitialize(nullptr);
  InitControlHosting();
  // One hook per module, however often the module is started.
  if (!gHook) gHook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  gClassName[0] = 0;  // the module name may have been set since
  bool registered = RegisterWindowClass(GetInstance()) == 0;
  return controls && registered ? 1 : 0;
}

int16 CWinAppMain::RegisterWindowClass(HINSTANCE fInstance) {
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = fInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = GetWindowClassName();
  ATOM atom = RegisterClassA(&wc);
  if (!atom) {
    ZFK_TracePrintf("%s=%p%s", "(void*)atom", (void*)nullptr, "\r\n");
    return -1;
  }
  return 0;
}

void CWinAppMain::UnhookMessages() {
  if (gHook) UnhookWindowsHookEx(gHook);
  gHook = nullptr;
}

HWND CWinAppMain::CreateToolTipWindow() {
  if (gToolTip) return gToolTip;
  gToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             GetInstance(), nullptr);
  if (gToolTip) SetWindowPos(gToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return gToolTip;
}

int16 CWinAppMain::HandleShortcut(MSG* fMessage) {
  if (fMessage->lParam & (1L << 31)) return 0;  // a key release never runs a shortcut
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (!app) return 0;
  // The modifier state as of this message (the thread's key state), not the live keyboard.
  int32 modifiers = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= 1;
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= 2;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= 4;
  if (app->RunShortcut((int32)fMessage->wParam, modifiers) != 1) return 0;
  Neutralise(fMessage);
  return 1;
}

LRESULT CALLBACK CWinAppMain::GetMessageHook(int fCode, WPARAM fWParam, LPARAM fLParam) {
  if (fCode == HC_ACTION && fWParam == PM_REMOVE && gCellEditorIdle == 1) {
    MSG* msg = reinterpret_cast<MSG*>(fLParam);
    COS_ZFKMain* app = ZFK_GetMainApp();
    if (app && msg) {
      COS_DlogMgr& manager = app->GetDlogMgr();
      HWND dialogs[16];
      if (msg->message == WM_LBUTTONUP && app->GetHostType() == 3) {
        // The host's own controls take the focus when clicked while a module dialog has it.
        if (msg->hwnd && GetFocus() != msg->hwnd && DialogsHolding(manager, msg->hwnd, dialogs) == 0)
          SetFocus(msg->hwnd);
      } else if (msg->message >= WM_KEYDOWN && msg->message <= 0x108 && !HandleShortcut(msg) && msg->hwnd) {
        int n = DialogsHolding(manager, msg->hwnd, dialogs);
        for (int i = 0; i < n; ++i)
          if (IsDialogMessageA(dialogs[i], msg)) {
            Neutralise(msg);  // handled: the host must not see it again
            break;
          }
      }
    }
  }
  return CallNextHookEx(gHook, fCode, fWParam, fLParam);
}
