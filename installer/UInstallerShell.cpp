/*
 * Carries the installer process from OLE start-up to teardown. RunInstaller creates the
 * application object, registers the document types, opens the frame and stays in MessageLoop until
 * the frame's destruction posts the quit message. The window procedures hold little logic of their
 * own: menu commands, idle time and closing go to the application object, and child frames pass
 * their questions to the dialog they carry. The window handles, colours and DDE atoms are
 * file-wide state, so the code serves one frame at a time.
 */
#include "UInstallerShell.h"

#include <dde.h>

#include <string>

#include "UB_LLArray.h"
#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_HostApplication.h"
#include "UOS_SystemError.h"
#include "UWinAppMain.h"

namespace {

const UINT_PTR kIdleTimer = 290264;

HWND gFrame = nullptr;
HWND gMdiClient = nullptr;
// The MDI client's own procedure, saved when the gradient is installed; null means not installed.
WNDPROC gClientProc = nullptr;
COLORREF gTop = RGB(0, 0, 252), gBottom = RGB(0, 0, 0);
ATOM gAppAtom = 0, gTopicAtom = 0;
int32 gMenuCounter = 0;
bool gInIdle = false;
// Set by CreateFrame and read in WM_DESTROY to decide whether the end of the frame also ends the
// message loop.
bool gEndsLoop = false;
HICON gAppIcon = nullptr;

// This name serves as window class, frame title, DDE application name and prefix of the document
// type, so it must stay the same while the frame lives.
const char* ModuleName() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  return main ? main->GetModuleName() : "Installer";
}

bool RegisterFrameClass(HINSTANCE fInstance) {
  WNDCLASSEXA wc = {};
  // A class that is already registered counts as success, so a frame can be created again.
  if (GetClassInfoExA(fInstance, ModuleName(), &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CInstallerShell::FrameWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = fInstance;
  wc.hIcon = gAppIcon;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = ModuleName();
  return RegisterClassExA(&wc) != 0;
}

// "MdiChild_Class", the frame of a framework dialog opened as an MDI child.
bool RegisterMdiChildClass(HINSTANCE fInstance) {
  WNDCLASSEXA wc = {};
  if (GetClassInfoExA(fInstance, "MdiChild_Class", &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CInstallerShell::MdiChildWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = fInstance;
  wc.lpszClassName = "MdiChild_Class";
  return RegisterClassExA(&wc) != 0;
}

// The framework dialog an MDI child frame carries: its first child window's.
COS_Dlog* DialogOfChildFrame(HWND fFrame) {
  COS_DlogMgr* mgr = ZFK_GetDlogMgr();
  HWND dialog = GetWindow(fFrame, GW_CHILD);
  return mgr && dialog ? mgr->FindDlogByWindow(dialog) : nullptr;
}

// Linear step from top to bottom: from 252 to 0, row 50 of 100 gives 126 and row 99 gives 2, so
// the last row stops just short of the bottom colour. The height must not be zero; GradientColor
// sees to that.
int Channel(int fTop, int fBottom, int fRow, int fHeight) {
  double f = static_cast<double>(fRow) / fHeight;
  return static_cast<int>(fTop - f * (fTop - fBottom));
}

// "\"path\" /dde" under HKEY_CLASSES_ROOT key fKey; the value in wide text, so a program
// path keeps every letter. 0, or the registry's error.
ZFKErr SetClassesRootValue(const std::string& fKey, const std::wstring& fText) {
  HKEY key = nullptr;
  if (LONG made = RegCreateKeyExA(HKEY_CLASSES_ROOT, fKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
    return OS_ErrFromSystem(static_cast<DWORD>(made));
  // The null value name writes the key's default value. REG_SZ data is counted in bytes with its
  // terminator, so 3 letters make 8 bytes.
  LONG set = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(fText.c_str()),
                            static_cast<DWORD>((fText.size() + 1) * sizeof(wchar_t)));
  // Closed before the result is examined, so the handle is released on failure too.
  RegCloseKey(key);
  return set ? OS_ErrFromSystem(static_cast<DWORD>(set)) : 0;
}

std::string WithoutBlanks(const char* fText) {
  std::string out;
  for (const char* p = fText; *p; ++p)
    if (*p != ' ') out += *p;
  return out;
}

}  // namespace

HWND CInstallerShell::GetFrame() { return gFrame; }

// An icon number of 0 leaves gAppIcon null, and the frame class is then registered without an
// icon.
int16 CInstallerShell::LoadAppIcon(HINSTANCE fInstance) {
  CB_LLArray version;
  if (int16 err = ZFK_LoadTreeResource(version, 10000, "XVER")) return err;
  if (int32 icon = version.GetValue<int32>(12, 0)) gAppIcon = LoadIconA(fInstance, MAKEINTRESOURCEA(icon));
  return 0;
}

HWND CInstallerShell::CreateFrame(HINSTANCE fInstance, int fShow, bool fEndsLoop) {
  // Must come before the class registration, which copies gAppIcon. Its error is ignored because a
  // missing icon should not keep the frame from opening.
  LoadAppIcon(fInstance);
  if (!RegisterFrameClass(fInstance) || !RegisterMdiChildClass(fInstance)) return nullptr;
  gEndsLoop = fEndsLoop;
  // DdeInitiate compares incoming requests with these two atoms, so they are made before the frame
  // can receive any.
  gAppAtom = GlobalAddAtomA(ModuleName());
  gTopicAtom = GlobalAddAtomA("system");
  HMENU bar = CreateMenu();
  // WM_CREATE arrives inside this call: gMdiClient is set there while gFrame still has its old
  // value.
  gFrame = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, ModuleName(), ModuleName(),
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, bar, fInstance, nullptr);
  if (!gFrame) return nullptr;
  COS_DefaultHostApplication::SetMainWindow(gFrame);
  ShowWindow(gFrame, fShow);
  UpdateWindow(gFrame);
  SetFocus(gFrame);
  return gFrame;
}

void CInstallerShell::InstallGradientBackground() {
  // A second installation would save the gradient procedure as its own predecessor, and each
  // forwarded message would then call itself without end.
  if (!gMdiClient || gClientProc) return;
  // The default colours are set again here, so SetGradientColors has to be called after the
  // installation to have an effect.
  gTop = RGB(0, 0, 252);
  gBottom = RGB(0, 0, 0);
  gClientProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(gMdiClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MdiClientGradientProc)));
  InvalidateRect(gMdiClient, nullptr, TRUE);
}

void CInstallerShell::SetGradientColors(int fTopR, int fTopG, int fTopB, int fBottomR, int fBottomG, int fBottomB) {
  gTop = RGB(fTopR, fTopG, fTopB);
  gBottom = RGB(fBottomR, fBottomG, fBottomB);
  if (gMdiClient) InvalidateRect(gMdiClient, nullptr, TRUE);
}

COLORREF CInstallerShell::GradientColor(int fRow, int fHeight) {
  // An empty client has no rows to divide by, so the top colour stands in.
  if (fHeight <= 0) return gTop;
  return RGB(Channel(GetRValue(gTop), GetRValue(gBottom), fRow, fHeight),
             Channel(GetGValue(gTop), GetGValue(gBottom), fRow, fHeight),
             Channel(GetBValue(gTop), GetBValue(gBottom), fRow, fHeight));
}

// Only the background erase is handled here; other messages go on to the saved client procedure.
LRESULT CALLBACK CInstallerShell::MdiClientGradientProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  if (fMessage != WM_ERASEBKGND) return CallWindowProcA(gClientProc, fWindow, fMessage, fWParam, fLParam);
  HDC dc = reinterpret_cast<HDC>(fWParam);
  RECT client;
  GetClientRect(fWindow, &client);
  for (int y = 0; y < client.bottom; ++y) {
    HBRUSH brush = CreateSolidBrush(GradientColor(y, client.bottom));
    RECT row = {0, y, client.right, y + 1};
    FillRect(dc, &row, brush);
    // One brush is made for each row, 600 for a client 600 pixels high, so each must be deleted at
    // once or the GDI handles run out.
    DeleteObject(brush);
  }
  return 0;
}

// Cases that break go on to DefFrameProcA, which an MDI frame needs for its default work; cases
// that return 0 end here.
LRESULT CALLBACK CInstallerShell::FrameWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  switch (fMessage) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT create = {GetSubMenu(GetMenu(fWindow), 0), 0xFF00};
      // Created with size 0, because DefFrameProcA fits the client to the frame on WM_SIZE. That
      // message must therefore keep reaching the default procedure.
      gMdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                   fWindow, nullptr, GetModuleHandleA(nullptr), &create);
      return 0;
    }
    case WM_CLOSE:
      // The application object's quit destroys the frame when it goes through.
      if (CAppMain* app = dynamic_cast<CAppMain*>(main)) app->Quit();
      else DestroyWindow(fWindow);
      return 0;
    case WM_DESTROY:
      if (main) main->Terminate(0);
      // Clearing the handles makes GetFrame, the menu helpers and the tests in RunInstaller see
      // that the window is gone.
      if (fWindow == gFrame) gFrame = nullptr, gMdiClient = nullptr, gClientProc = nullptr;
      COS_DefaultHostApplication::SetMainWindow(nullptr);
      if (gEndsLoop) PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      // Ids from 61440 to 61824 are left to the default procedure. The ids handed out by
      // OS_AppendMenuItem start at 1 and so reach the application object.
      if (LOWORD(fWParam) < 61440 || LOWORD(fWParam) > 61824) {
        if (main) main->DoMenuCommand(LOWORD(fWParam), 0);
        return 0;
      }
      break;
    case WM_TIMER:
      // Idle may run a message loop of its own, in which the timer goes on firing. The flag keeps
      // Idle from being entered again; such a tick only beeps.
      if (gInIdle) {
        MessageBeep(0);
      } else if (fWParam == kIdleTimer && main) {
        gInIdle = true;
        main->Idle(0);
        gInIdle = false;
      }
      return 0;
    case WM_MENUSELECT:
      if (main) main->UpdateMenus(0);
      break;
    case WM_DDE_INITIATE: DdeInitiate(reinterpret_cast<HWND>(fWParam), LOWORD(fLParam), HIWORD(fLParam)); return 0;
    case WM_DDE_EXECUTE: DdeExecute(reinterpret_cast<HWND>(fWParam), fLParam); return 0;
    // A DDE conversation ends when both sides have posted the terminate message, so it is returned
    // to the sender.
    case WM_DDE_TERMINATE: PostMessageA(reinterpret_cast<HWND>(fWParam), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(fWindow), 0); return 0;
    case WM_MOVE: case WM_KEYDOWN: case WM_INITDIALOG: case WM_MOUSEMOVE: case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_DROPFILES:
      return 0;
  }
  return DefFrameProcA(fWindow, gMdiClient, fMessage, fWParam, fLParam);
}

LRESULT CALLBACK CInstallerShell::MdiChildWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  switch (fMessage) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off before
      // the comparison.
      if ((fWParam & 0xFFF0) == SC_MINIMIZE || (fWParam & 0xFFF0) == SC_MAXIMIZE) return 1;
      break;
    case WM_INITMENUPOPUP:
      if (HMENU system = GetSystemMenu(fWindow, FALSE)) {
        EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
      }
      break;
    case WM_SIZE:
      // Keeps the dialog filling the client area of its frame after each change of size.
      if (HWND dialog = GetWindow(fWindow, GW_CHILD)) MoveWindow(dialog, 0, 0, LOWORD(fLParam), HIWORD(fLParam), TRUE);
      break;
    case WM_SETFOCUS:
      if (COS_Dlog* dlog = DialogOfChildFrame(fWindow)) {
        ZFK_GetDlogMgr()->StampDlog(dlog);
        SetFocus(dlog->GetHwnd());
      }
      break;
    case WM_CLOSE:
      if (COS_Dlog* dlog = DialogOfChildFrame(fWindow)) {
        int32 answer = dlog->WAPCloseRequest();
        // 3 is the dialog's refusal, as from CInstallerPage::WAPCloseRequest when the user does
        // not abort. Any other answer is passed to WAPClosed before the dialog closes.
        if (answer == 3) return 0;
        dlog->WAPClosed(answer);
        dlog->Close();  // the dialog's own road takes this frame with it
        return 0;
      }
      break;
    case WM_GETMINMAXINFO:
      if (COS_Dlog* dlog = DialogOfChildFrame(fWindow)) {
        int32 width = 0, height = 0, maxWidth = 0, maxHeight = 0;
        dlog->GetSizeLimits(&width, &height, &maxWidth, &maxHeight);
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(fLParam);
        // The limits describe the dialog, while Windows wants the size of the whole frame: 400 by
        // 300 becomes 406 by 333. A maximum is set only when both of its values are positive;
        // otherwise the system's own stays.
        info->ptMinTrackSize = {width + 6, height + 33};
        if (maxWidth > 0 && maxHeight > 0) info->ptMaxTrackSize = {maxWidth + 6, maxHeight + 33};
      }
      break;
  }
  return DefMDIChildProcA(fWindow, fMessage, fWParam, fLParam);
}

void CInstallerShell::DdeInitiate(HWND fClient, ATOM fApplication, ATOM fTopic) {
  // A zero atom is a request to any server or topic; such general calls get no answer, only an
  // exact match does.
  if (!fApplication || !fTopic || fApplication != gAppAtom || fTopic != gTopicAtom) return;
  char name[256];
  GlobalGetAtomNameA(gAppAtom, name, sizeof name);
  // The acknowledgement carries atom references of its own, because its receiver deletes them;
  // gAppAtom and gTopicAtom stay valid that way.
  ATOM app = GlobalAddAtomA(name);
  ATOM topic = GlobalAddAtomA("system");
  // The reply to an initiate message has to be sent, not posted, since the client waits for it
  // inside its own call.
  SendMessageA(fClient, WM_DDE_ACK, reinterpret_cast<WPARAM>(gFrame), MAKELPARAM(app, topic));
}

void CInstallerShell::DdeExecute(HWND fClient, LPARAM fPacked) {
  UINT_PTR low = 0, high = 0;
  UnpackDDElParam(WM_DDE_EXECUTE, fPacked, &low, &high);
  HGLOBAL memory = reinterpret_cast<HGLOBAL>(high);
  std::string command;
  if (const char* text = static_cast<const char*>(GlobalLock(memory))) {
    // Copied before the acknowledgement, because the client may free the memory once it has that.
    // At most 520 characters are read, even without a terminator.
    command.assign(text, strnlen(text, 520));
    GlobalUnlock(memory);
  }
  const WORD status = 0x8000;  // fAck: the command was taken
  // Posted before the document is opened, so a long opening does not keep the client waiting.
  PostMessageA(fClient, WM_DDE_ACK, reinterpret_cast<WPARAM>(gFrame),
               ReuseDDElParam(fPacked, WM_DDE_EXECUTE, WM_DDE_ACK, status, high));
  size_t at = command.find("[open(\"");
  if (at == std::string::npos) return;
  // The search text is 7 characters long, so [open("C:\a.x")] leaves C:\a.x once cut at the next
  // quote. Without a closing quote the rest of the command is taken.
  std::string path = command.substr(at + 7);
  path = path.substr(0, path.find('"'));
  if (COS_ZFKMain* main = ZFK_GetMainApp()) main->OpenDocument(path.c_str());
}

int16 CInstallerShell::RegisterDocumentTypes() {
  CB_LLArray version;
  if (int16 err = ZFK_LoadTreeResource(version, 10000, "XVER")) return err;
  return RegisterDocumentTypes(version);
}

// Links each listed extension to one shared type, then describes that type's icon, open command
// and DDE command. The first error ends the work, and what was written before it stays.
int16 CInstallerShell::RegisterDocumentTypes(CB_LLArray& version) {
  std::string extensions = WithoutBlanks(version.GetCStringText(11));
  std::string module = WithoutBlanks(ModuleName());
  if (extensions.empty() || module.empty()) return errFailed;
  std::string type = module + ".Project";
  ZFKErr err = 0;
  // Splits at semicolons and skips empty pieces: "abc; def;" loses its blank and yields .abc and
  // .def, and the empty end adds nothing.
  for (size_t start = 0; start <= extensions.size() && !err;) {
    size_t end = extensions.find(';', start);
    std::string extension = extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!extension.empty()) err = SetClassesRootValue("." + extension, InstallerWidePath(type));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (err) return err;
  wchar_t wide[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, wide, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, and a cut path must not be registered as the
  // program.
  if (length == 0 || length >= MAX_PATH) return errFailed;
  const std::wstring program(wide, length);
  if (version.GetValue<int32>(12, 0) != 0) err = SetClassesRootValue(type + "\\DefaultIcon", program + L",0");
  if (!err) err = SetClassesRootValue(type + "\\Shell\\Open\\Command", L"\"" + program + L"\" /dde");
  // DdeExecute looks for exactly this opening text, so the two must be changed together. The shell
  // puts the document's path in place of %1.
  if (!err) err = SetClassesRootValue(type + "\\Shell\\Open\\ddeexec", L"[open(\"%1\")]");
  return err;
}

int CInstallerShell::MessageLoop() {
  MSG message;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // While gCellEditorIdle is false, keys skip the shortcuts and the dialog handling and go
    // straight to the focused window.
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && gCellEditorIdle) {
      if (CWinAppMain::HandleShortcut(&message)) continue;
      COS_DlogMgr* manager = ZFK_GetDlogMgr();
      COS_Dlog* front = manager ? manager->GetFrontDlog() : nullptr;
      bool escape = message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE;
      // Escape is kept from IsDialogMessageA, which would turn it into a cancel command, and is
      // dispatched as a normal key.
      if (front && !escape && front->GetHwnd() && IsDialogMessageA(front->GetHwnd(), &message)) continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

int CInstallerShell::RunInstaller(HINSTANCE fInstance, HINSTANCE, int fShow) {
  // OLE has to be ready before a page opens, since the pages create COM objects to test for the
  // HTML engine.
  OleInitialize(nullptr);
  if (!CreateInstallerMain(fInstance)) return 0;
  COS_ZFKMain* main = ZFK_GetMainApp();
  CWinAppMain::InitWindowing();
  // A failed registration is at most logged, because the installation itself does not depend on
  // it.
  ZFKErr registered = RegisterDocumentTypes();
  if (registered && registered != errFailed)  // errFailed: the version text lists no type
    main->ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, registered, "The document types could not be registered");
  if (!CreateFrame(fInstance, fShow, true)) {
    delete main;
    return 0;
  }
  main->Start(0);
  main->AppReady(0);
  // Start or AppReady may already have destroyed the frame, so gFrame is tested again. The quit
  // message is then already posted and the loop can end.
  if (gFrame) DrawMenuBar(gFrame), main->UpdateMenus(0);
  if (gFrame) SetTimer(gFrame, kIdleTimer, 100, nullptr);
  int code = MessageLoop();
  // Copied now, because ModuleName asks the application object, which is gone when the class is
  // unregistered.
  std::string frameClass = ModuleName();
  main->Exit(0);
  delete main;
  ZFK_SetMainApp(nullptr);
  // A class can be unregistered only when no window uses it any more, so this follows the
  // application object's exit.
  UnregisterClassA(frameClass.c_str(), fInstance);
  OleUninitialize();
  return code;
}

HMENU OS_AppendMenu(const char* fName) {
  HWND frame = gFrame;
  if (!frame) return nullptr;
  HMENU bar = GetMenu(frame);
  if (!bar) {
    bar = CreateMenu();
    SetMenu(frame, bar);
  }
  HMENU menu = CreatePopupMenu();
  if (!menu || !AppendMenuA(bar, MF_POPUP | MF_STRING | MF_ENABLED, reinterpret_cast<UINT_PTR>(menu), fName)) return nullptr;
  // Windows does not redraw a changed menu bar by itself.
  DrawMenuBar(frame);
  return menu;
}

int32 OS_AppendMenuItem(HMENU fMenu, const char* fText) {
  if (fText && fText[0] == '-') {
    AppendMenuA(fMenu, MF_SEPARATOR | MF_DISABLED, 0, nullptr);
    return 0;
  }
  // Counting up before use makes 1 the first id and leaves 0 free for separators. The counter is
  // shared between menus, so WM_COMMAND can tell their items apart by id alone.
  int32 id = ++gMenuCounter;
  AppendMenuA(fMenu, MF_STRING, static_cast<UINT_PTR>(id), fText);
  return id;
}

void OS_SetMenuItemText(HMENU fMenu, int32 fItemID, const char* fText) {
  if (fItemID == -1) return;
  // The id is given both to find the item and as its new id, because ModifyMenuA replaces it along
  // with the text.
  ModifyMenuA(fMenu, static_cast<UINT>(fItemID), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(fItemID), fText);
}
