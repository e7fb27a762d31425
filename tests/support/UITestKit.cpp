#include "UITestKit.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <vector>
#include <cstdio>
#include "TestWindows.h"
#include "UIShot.h"
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UWinAppMain.h"

void UIPrepareDisplay() {
  // The test display has no window manager: Wine would wait two seconds for one on every
  // window that goes away. Windows of this build's own prefix are therefore left unmanaged;
  // the setting counts from the first window of a program on.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
  RegCloseKey(key);
}

// UITestHost

namespace {

LRESULT CALLBACK MainWindowProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  return DefWindowProcW(fWindow, fMessage, fWParam, fLParam);
}

}  // namespace

UITestHost::UITestHost() : mMainWindow(nullptr), mModalDepth(0), mModalOpened(0) {
  UIPrepareDisplay();
  WNDCLASSW wc = {};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"UITestHostMain";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  RegisterClassW(&wc);
  mMainWindow = CreateWindowExW(0, L"UITestHostMain", L"Test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280,
                                1024, nullptr, nullptr, wc.hInstance, nullptr);
}

UITestHost::~UITestHost() {
  if (mMainWindow) DestroyWindow(mMainWindow);
}

HWND UITestHost::CreatePanel(int32, COS_DlogOwner* fOwner, int32) {
  if (!mPanel)
    mPanel = CreateWindowExW(0, L"UITestHostMain", L"Panel", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 500, 400,
                             mMainWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
  mPanelOwner = fOwner;
  return mPanel;
}

int32 UITestHost::GetHostSerialNumber(CString* fSerial) {
  if (fSerial) fSerial->Assign(mSerial.c_str());
  return 0;
}

int32 UITestHost::GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) {
  if (fHeader) *fHeader = mHeader;
  if (fInterface) *fInterface = mInterface;
  if (fVersionCode) *fVersionCode = mVersionCode;
  return 0;
}

int32 UITestHost::SetModalState(int16 fOn) {
  if (fOn) {
    ++mModalDepth;
    ++mModalOpened;
  } else {
    --mModalDepth;
  }
  return 0;
}

// UITestApp

UITestApp::UITestApp(int16 fLanguage) : CAppMain(GetModuleHandleW(nullptr)) {
  SetWritePrefsOnDelete(0);
  AddHostApplication(&mHost);
  CWinAppMain::InitWindowing();
  SetLanguage(fLanguage, 0);
  ReadXTPref();
}

UITestApp::~UITestApp() {
  // Dialogs a failed test left open go first, while their host exists; closing one may take
  // its pages along, so the list is read again after each.
  while (CB_LLItem* first = GetDlogMgr().GetFirst()) {
    static_cast<COS_Dlog*>(first)->Close();
    if (GetDlogMgr().GetFirst() == first) break;   // it could not close: the manager deletes it
  }
}

void* const UITestApp::kNoObject = const_cast<void**>(&UITestApp::kNoObject);

void* UITestApp::NewObject(int32 fType, int32 fArgument) {
  if (void* made = mMakeObject ? mMakeObject(fType, fArgument) : nullptr) return made == kNoObject ? nullptr : made;
  return CAppMain::NewObject(fType, fArgument);
}

COS_Dlog* UITestApp::NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) {
  return mMakeDialog ? mMakeDialog(fFather, fOpenFlags, fResID, fParams) : nullptr;
}

// Driving dialogs

HWND UIDialogWindow(int32 fResID) {
  COS_DlogMgr* mgr = ZFK_GetDlogMgr();
  COS_Dlog* dlog = mgr ? mgr->FindDlogByResID(fResID) : nullptr;
  return dlog ? dlog->GetHwnd() : nullptr;
}

HWND UIItem(HWND fDialog, int32 fItemID) { return GetDlgItem(fDialog, fItemID); }

void UIClick(HWND fDialog, int32 fItemID) { SendMessageW(UIItem(fDialog, fItemID), BM_CLICK, 0, 0); }

void UIType(HWND fDialog, int32 fItemID, const wchar_t* fText) {
  // The edit control itself reports the change to the dialog (EN_UPDATE), as it does for typing.
  SendMessageW(UIItem(fDialog, fItemID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fText));
}

void UIChoosePopup(HWND fDialog, int32 fItemID, int32 fIndex) {
  HWND combo = UIItem(fDialog, fItemID);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(fIndex), 0);
  SendMessageW(fDialog, WM_COMMAND, MAKEWPARAM(fItemID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void UIChooseRow(HWND fDialog, int32 fItemID, int32 fRow, bool fDoubleClick) {
  HWND list = UIItem(fDialog, fItemID);
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(fRow), reinterpret_cast<LPARAM>(&state));
  NMITEMACTIVATE click = {};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = static_cast<UINT_PTR>(fItemID);
  click.hdr.code = fDoubleClick ? NM_DBLCLK : NM_CLICK;
  click.iItem = fRow;
  SendMessageW(fDialog, WM_NOTIFY, static_cast<WPARAM>(fItemID), reinterpret_cast<LPARAM>(&click));
}

void UICloseBox(HWND fDialog) { SendMessageW(fDialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::wstring UITextW(HWND fDialog, int32 fItemID) {
  HWND item = UIItem(fDialog, fItemID);
  int n = GetWindowTextLengthW(item);
  std::vector<wchar_t> text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(item, text.data(), n + 1);
  return std::wstring(text.data());
}

std::string UIText(HWND fDialog, int32 fItemID) {
  std::wstring wide = UITextW(fDialog, fItemID);
  int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::vector<char> text(n > 0 ? n : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
  return std::string(text.data());
}

bool UIVisible(HWND fDialog, int32 fItemID) { return IsWindowVisible(UIItem(fDialog, fItemID)) != 0; }

std::vector<std::wstring> UICutColumnTitles(HWND fList) {
  // The header keeps a margin of three edges on either side of a title.
  const int margin = 6 * GetSystemMetrics(SM_CXEDGE);
  HWND header = reinterpret_cast<HWND>(SendMessageW(fList, LVM_GETHEADER, 0, 0));
  std::vector<std::wstring> cut;
  const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t title[256] = L"";
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = 256;
    if (!SendMessageW(fList, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column))) continue;
    const int needed = static_cast<int>(SendMessageW(fList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) + margin;
    if (*title && column.cx < needed)
      cut.push_back(std::wstring(title) + L": " + std::to_wstring(column.cx) + L" of " + std::to_wstring(needed) + L" px");
  }
  return cut;
}

namespace {

struct PendingAction {
  std::function<HWND()> find;
  std::function<void(HWND)> action;
  int32 boundMs;
  DWORD deadline;
  UINT_PTR timer;
  std::string awaited;   // what the failure names: the dialog's id or the window's title
  HWND answered;         // set once the action ran while the window is still shown
};
std::vector<PendingAction*> gPending;
void CALLBACK PendingTick(HWND, UINT, UINT_PTR fTimer, DWORD);

bool Shown(HWND fWindow) { return IsWindow(fWindow) && IsWindowVisible(fWindow); }

std::string TitleOf(HWND fWindow) {
  char title[256] = {0};
  GetWindowTextA(fWindow, title, sizeof title);
  return title;
}

BOOL CALLBACK DescribeShown(HWND fWindow, LPARAM fOut) {
  if (IsWindowVisible(fWindow)) *reinterpret_cast<std::string*>(fOut) += " \"" + TitleOf(fWindow) + "\"";
  return TRUE;
}

// The titles of the windows this thread shows, for a failure that says what was there instead.
std::string ShownWindows() {
  std::string shown;
  EnumThreadWindows(GetCurrentThreadId(), DescribeShown, reinterpret_cast<LPARAM>(&shown));
  return shown.empty() ? " none" : shown;
}

BOOL CALLBACK EndOneDialog(HWND fWindow, LPARAM) {
  wchar_t name[16] = {0};
  GetClassNameW(fWindow, name, 16);
  if (!IsWindowVisible(fWindow) || wcscmp(name, L"#32770") != 0) return TRUE;
  COS_DlogMgr* manager = ZFK_GetDlogMgr();
  COS_Dlog* dlog = manager ? manager->FindDlogByWindow(fWindow) : nullptr;
  if (dlog) dlog->Close();
  // A message box or another system dialog, or one whose close was refused: its loop ends.
  if (Shown(fWindow)) EndDialog(fWindow, IDCANCEL);
  return TRUE;
}

// The display as the failed plan left it, for a person to look at: build/screenshots/unanswered_<what>.png.
void ShootUnanswered(const std::string& fAwaited) {
  std::string name = "unanswered_";
  for (char c : fAwaited) name.push_back(isalnum(static_cast<unsigned char>(c)) ? c : '_');
  UIScreenshot(name.c_str());
}

void EndPlan(PendingAction* fPending) {
  KillTimer(nullptr, fPending->timer);
  gPending.erase(std::find(gPending.begin(), gPending.end(), fPending));
  delete fPending;
}

bool Expired(const PendingAction& fPending) { return static_cast<int32>(fPending.deadline - GetTickCount()) <= 0; }

// The action has run: it must close its window within the plan's bound, or the test fails with
// what the window still shows and the dialogs are ended.
void WatchClose(PendingAction* fPending) {
  HWND window = fPending->answered;
  if (Shown(window) && !Expired(*fPending)) return;
  if (Shown(window)) {
    ADD_FAILURE() << "the planned answer did not close " << fPending->awaited << " within " << fPending->boundMs
                  << " ms; it still shows \"" << TitleOf(window) << "\": " << UIChildTexts(window);
    ShootUnanswered(fPending->awaited);
    EndPlan(fPending);
    UIEndDialogs();
    return;
  }
  EndPlan(fPending);
}

void RunAction(PendingAction* fPending, HWND fWindow) {
  // Out of the list while it runs: the action may run nested modal loops that tick again.
  KillTimer(nullptr, fPending->timer);
  gPending.erase(std::find(gPending.begin(), gPending.end(), fPending));
  fPending->action(fWindow);
  if (!Shown(fWindow)) {
    delete fPending;
    return;
  }
  fPending->answered = fWindow;
  fPending->deadline = GetTickCount() + static_cast<DWORD>(fPending->boundMs);
  fPending->timer = SetTimer(nullptr, 0, 20, PendingTick);
  gPending.push_back(fPending);
}

void CALLBACK PendingTick(HWND, UINT, UINT_PTR fTimer, DWORD) {
  auto found = std::find_if(gPending.begin(), gPending.end(), [fTimer](PendingAction* p) { return p->timer == fTimer; });
  if (found == gPending.end()) return;
  PendingAction* p = *found;
  if (p->answered) return WatchClose(p);
  HWND window = p->find();
  if (window && IsWindowVisible(window)) return RunAction(p, window);
  if (!Expired(*p)) return;
  // The planned answer's window never came: the test fails by name at once, and every dialog
  // this thread shows is ended, so the modal loop that waited for the answer returns.
  ADD_FAILURE() << "the planned answer's window never came within " << p->boundMs << " ms: " << p->awaited
                << "; shown instead:" << ShownWindows();
  ShootUnanswered(p->awaited);
  EndPlan(p);
  UIEndDialogs();
}

UIPlan WhenFound(std::function<HWND()> fFind, std::function<void(HWND)> fAction, int32 fTimeoutMs,
               std::string fAwaited) {
  PendingAction* p = new PendingAction{std::move(fFind), std::move(fAction), fTimeoutMs,
                                       GetTickCount() + static_cast<DWORD>(fTimeoutMs), 0, std::move(fAwaited), nullptr};
  p->timer = SetTimer(nullptr, 0, 20, PendingTick);
  gPending.push_back(p);
  return p->timer;
}

std::string Narrow(const std::wstring& fText) {
  std::string out;
  for (wchar_t c : fText) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

UIPlan UIWhenOpen(int32 fResID, std::function<void(HWND)> fAction, int32 fTimeoutMs) {
  return WhenFound([fResID] { return UIDialogWindow(fResID); }, std::move(fAction), fTimeoutMs,
            "dialog " + std::to_string(fResID));
}

// An answer that has run still watches that its window closes: only waiting plans are dropped.
void UIForgetPlans() {
  std::vector<PendingAction*> waiting;
  for (PendingAction* p : gPending)
    if (!p->answered) waiting.push_back(p);
  for (PendingAction* p : waiting) EndPlan(p);
}

void UIForgetPlan(UIPlan fPlan) {
  for (PendingAction* p : gPending)
    if (p->timer == fPlan && !p->answered) return EndPlan(p);
}

void UIEndDialogs() { EnumThreadWindows(GetCurrentThreadId(), EndOneDialog, 0); }

namespace {

BOOL CALLBACK CollectText(HWND fWindow, LPARAM fTexts) {
  char text[1024] = {0};
  GetWindowTextA(fWindow, text, sizeof text);
  reinterpret_cast<std::string*>(fTexts)->append(text).append("\n");
  return TRUE;
}

bool FocusIn(HWND fDialog) {
  HWND focus = GetFocus();
  return focus && (focus == fDialog || IsChild(fDialog, focus));
}

bool WaitForFocus(HWND fDialog, int32 fWithinMs) {
  DWORD end = GetTickCount() + static_cast<DWORD>(fWithinMs);
  while (!FocusIn(fDialog) && static_cast<int32>(end - GetTickCount()) > 0) UIPump(10);
  return FocusIn(fDialog);
}

}  // namespace

std::string UIChildTexts(HWND fWindow) {
  std::string texts;
  EnumChildWindows(fWindow, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

void UIPressEnter(HWND fDialog, int32 fFocusWithinMs) {
  // A window of another program on the display may hold the activation: the user then clicks the
  // dialog first.
  if (!WaitForFocus(fDialog, fFocusWithinMs / 5)) SetForegroundWindow(fDialog);
  if (!WaitForFocus(fDialog, fFocusWithinMs - fFocusWithinMs / 5))
    ADD_FAILURE() << "\"" << TitleOf(fDialog) << "\" did not take the focus within " << fFocusWithinMs << " ms";
  // A key posted to no window (the focus not yet set) is a thread message no dialog sees.
  HWND target = FocusIn(fDialog) ? GetFocus() : fDialog;
  PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
}

UIPlan UIWhen(std::function<HWND()> fFind, std::function<void(HWND)> fAction, int32 fTimeoutMs) {
  return WhenFound(std::move(fFind), std::move(fAction), fTimeoutMs, "a window the test's finder names");
}

UIPlan UIWhenWindow(const wchar_t* fTitle, std::function<void(HWND)> fAction, int32 fTimeoutMs) {
  std::wstring title(fTitle);
  return WhenFound([title] { return TestFindOwnWindow(L"#32770", title.c_str()); }, std::move(fAction), fTimeoutMs,
            "window titled \"" + Narrow(title) + "\"");
}

// UIAddressRecorder

namespace {

// The address schemes, and the document type that the extensions below are handed to.
const wchar_t* const kSchemes[] = {L"http", L"https", L"mailto", L"ZfkTest.RecordedDocument"};
const wchar_t* const kDocumentExtensions[] = {L".pdf"};

std::wstring CommandKey(const std::wstring& fScheme) { return fScheme + L"\\shell\\open\\command"; }

std::wstring ReadDefault(const std::wstring& fKey) {
  wchar_t value[2048] = {0};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CLASSES_ROOT, fKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::wstring();
  return value;
}

void WriteDefault(const std::wstring& fKey, const std::wstring& fValue) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, fKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(fValue.c_str()),
                 static_cast<DWORD>((fValue.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace

UIAddressRecorder::UIAddressRecorder() {
  wchar_t folder[MAX_PATH] = {0}, file[MAX_PATH] = {0};
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"adr", 0, file);
  mLog = file;
  DeleteFileW(mLog.c_str());
  std::wstring command = L"\"" ZFK_TEST_URL_RECORDER L"\" \"" + mLog + L"\" \"%1\"";
  for (const wchar_t* scheme : kSchemes) {
    mPrevious.emplace_back(CommandKey(scheme), ReadDefault(CommandKey(scheme)));
    WriteDefault(CommandKey(scheme), command);
  }
  for (const wchar_t* extension : kDocumentExtensions) {
    mPrevious.emplace_back(extension, ReadDefault(extension));
    WriteDefault(extension, kSchemes[3]);
  }
}

UIAddressRecorder::~UIAddressRecorder() {
  for (auto& p : mPrevious) WriteDefault(p.first, p.second);
  DeleteFileW(mLog.c_str());
}

std::vector<std::string> UIAddressRecorder::Wait(size_t fCount, int32 fTimeoutMs) {
  std::vector<std::string> lines;
  DWORD end = GetTickCount() + static_cast<DWORD>(fTimeoutMs);
  do {
    lines.clear();
    FILE* f = _wfopen(mLog.c_str(), L"rb");
    if (f) {
      char line[8192];
      while (fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        lines.push_back(text);
      }
      fclose(f);
    }
    if (lines.size() >= fCount) break;
    UIPump(50);
  } while (static_cast<int32>(end - GetTickCount()) > 0);
  return lines;
}
