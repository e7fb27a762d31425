/*
 * Keeps the plug-ins' panels as tool windows owned by the main window, each with a view child that
 * hosts the plug-in's content. Live panels sit in gPanels; ReadPanel collects those of a saved
 * workspace in gSaved until RestorePanels makes their windows. A plug-in must have set its view
 * hooks before that restore, or its saved panels are dropped. The first showing attaches the
 * content, closing only hides the window, and DropPanels detaches and destroys everything.
 * SavePanels writes the form that ReadPanel reads.
 */
#include "Panels.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "HostState.h"
#include "Journal.h"
#include "ObjectModel.h"
#include "sdk/PanelManager.h"

namespace rt {

namespace {

const wchar_t kPanelClass[] = L"LayoutHostPanel";
const wchar_t kViewClass[] = L"LayoutHostPanelView";
const int kDefaultWidth = 340, kDefaultHeight = 300;
const UINT kRaiseMessage = WM_APP + 1;

// Copied freely into and between the vectors: the window handles are plain values that no
// destructor closes, so DropPanels has to destroy the windows.
struct Panel {
  int32_t mWidgetID;
  ActionID mAction;
  int32_t mPlugin;
  PMString mTitle;
  RECT mFrame;  // screen coordinates; empty until placed
  bool mShown = false;
  bool mAttached = false;
  HWND mWindow = nullptr;
  HWND mView = nullptr;
};

std::vector<Panel> gPanels;
std::vector<Panel> gSaved;  // read from the workspace, waiting for the restore
std::map<int32_t, IPanelViewHooks*> gHooks;

// The pointer leads into gPanels and is good only until a panel is added or the list is cleared.
Panel* Find(int32_t fWidgetID) {
  for (Panel& p : gPanels)
    if (p.mWidgetID == fWidgetID) return &p;
  return nullptr;
}

// The module's window, the view's first child, follows the view's size.
LRESULT CALLBACK ViewProc(HWND fWnd, UINT fMsg, WPARAM fW, LPARAM fL) {
  if (fMsg == WM_SIZE) {
    // WM_SIZE carries the new client width in the low word and the height in the high word.
    if (HWND content = GetWindow(fWnd, GW_CHILD))
      SetWindowPos(content, nullptr, 0, 0, LOWORD(fL), HIWORD(fL), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return DefWindowProcW(fWnd, fMsg, fW, fL);
}

// Closing the tool window hides the panel: it stays known, with its view and content.
LRESULT CALLBACK PanelProc(HWND fWnd, UINT fMsg, WPARAM fW, LPARAM fL) {
  if (fMsg == WM_CLOSE) {
    for (Panel& p : gPanels)
      if (p.mWindow == fWnd) PanelManager()->ClosePanel(p.mWidgetID);
    // Answered here, because DefWindowProc would destroy the window on WM_CLOSE.
    return 0;
  }
  if (fMsg == WM_SIZE) {
    if (HWND view = GetWindow(fWnd, GW_CHILD)) MoveWindow(view, 0, 0, LOWORD(fL), HIWORD(fL), TRUE);
  }
  // Without SWP_NOACTIVATE this activates the window too, unlike the quiet showing in Show.
  if (fMsg == kRaiseMessage) SetWindowPos(fWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return DefWindowProcW(fWnd, fMsg, fW, fL);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSW wc = {};
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = kPanelClass;
  RegisterClassW(&wc);
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = kViewClass;
  RegisterClassW(&wc);
}

// A new panel stands at the right edge of the main window, each further one a step lower.
RECT DefaultFrame(size_t fOrdinal) {
  RECT main = {0, 0, 1024, 768};
  if (State().mShell && State().mShell->MainWindow()) GetWindowRect(State().mShell->MainWindow(), &main);
  // The step wraps after eight panels. With the fallback rectangle, ordinal 0 stands at left 660,
  // top 90; ordinal 3 is moved by 84 to left 576, top 174; ordinal 8 is back at the first place.
  int step = static_cast<int>(fOrdinal % 8) * 28;
  RECT r = {main.right - kDefaultWidth - 24 - step, main.top + 90 + step, 0, 0};
  r.right = r.left + kDefaultWidth;
  r.bottom = r.top + kDefaultHeight;
  return r;
}

bool MakeWindows(Panel& fPanel) {
  RegisterClasses();
  // The panel is not in gPanels yet, so the list's size is its ordinal. A frame restored from the
  // workspace is not empty and is kept.
  if (IsRectEmpty(&fPanel.mFrame)) fPanel.mFrame = DefaultFrame(gPanels.size());
  const RECT& r = fPanel.mFrame;
  // As an owned popup the window stays above the main window and is hidden when that is minimized.
  // It is created without WS_VISIBLE, so it appears only through Show or the raise message.
  HWND owner = State().mShell ? State().mShell->MainWindow() : nullptr;
  fPanel.mWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kPanelClass, fPanel.mTitle.Text().c_str(),
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  RECT client = {};
  if (fPanel.mWindow) GetClientRect(fPanel.mWindow, &client);
  fPanel.mView = fPanel.mWindow ? CreateWindowExW(WS_EX_CONTROLPARENT, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                                  0, 0, client.right, client.bottom, fPanel.mWindow, nullptr,
                                                  GetModuleHandleW(nullptr), nullptr)
                                  : nullptr;
  return fPanel.mView != nullptr;
}

void Attach(Panel& fPanel) {
  if (fPanel.mAttached) return;
  // Marked before the call, so that a plug-in showing its panel from within DoAutoAttach does not
  // get attached a second time.
  fPanel.mAttached = true;
  auto hooks = gHooks.find(fPanel.mPlugin);
  if (hooks != gHooks.end() && hooks->second) hooks->second->DoAutoAttach(fPanel.mWidgetID, fPanel.mView);
}

// Shown while the main window is still hidden (a restore), the window waits for RaisePanels,
// which raises (and activates) it once the main window's own activation has been worked off.
void Show(Panel& fPanel) {
  HWND owner = GetWindow(fPanel.mWindow, GW_OWNER);
  if (!owner || IsWindowVisible(owner)) ShowWindow(fPanel.mWindow, SW_SHOWNOACTIVATE);
  // Set even when the window itself has to wait, since RaisePanels goes by this mark.
  fPanel.mShown = true;
  Attach(fPanel);
}

class PanelManagerImpl : public IPanelManager {
public:
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  // The manager is one static object, so references to it are not counted.
  void AddRef() const override {}
  void Release() const override {}

  bool16 RegisterPanel(int32_t fWidgetID, ActionID fAction, const PMString& fTitle, int32_t fPlugin) override {
    // A widget ID belongs to one panel. If the panel was already restored from the workspace,
    // registering it answers 0 and the restored one stays, with its saved title and place.
    if (Find(fWidgetID)) return 0;
    Panel panel;
    panel.mWidgetID = fWidgetID;
    panel.mAction = fAction;
    panel.mPlugin = fPlugin;
    panel.mTitle = fTitle;
    panel.mFrame = RECT{};
    if (!MakeWindows(panel)) return 0;
    gPanels.push_back(panel);
    Journal::Line("panel-registered " + Hex(static_cast<uint32_t>(fWidgetID)) + " \"" + fTitle.GetUTF8() + "\"");
    return 1;
  }
  bool16 IsPanelKnown(int32_t fWidgetID) override { return Find(fWidgetID) != nullptr; }
  bool16 IsPanelShown(int32_t fWidgetID) override {
    Panel* p = Find(fWidgetID);
    return p && p->mShown;
  }
  // Looks the panel up by its action, while the other calls take the widget ID. Showing a panel
  // that is already shown is allowed and answers 1 again.
  bool16 ShowPanel(ActionID fAction) override {
    for (Panel& p : gPanels)
      if (p.mAction == fAction) {
        Show(p);
        Journal::Line("panel-shown " + Hex(static_cast<uint32_t>(p.mWidgetID)));
        return 1;
      }
    return 0;
  }
  void ClosePanel(int32_t fWidgetID) override {
    Panel* p = Find(fWidgetID);
    if (!p || !p->mShown) return;
    ShowWindow(p->mWindow, SW_HIDE);
    p->mShown = false;
    Journal::Line("panel-closed " + Hex(static_cast<uint32_t>(fWidgetID)));
  }
  HWND GetPanelHostWindow(int32_t fWidgetID) override {
    Panel* p = Find(fWidgetID);
    // The inner view, not the tool window around it; its size follows the tool window through
    // PanelProc.
    return p ? p->mView : nullptr;
  }
  void SetPanelTitle(int32_t fWidgetID, const PMString& fTitle) override {
    if (Panel* p = Find(fWidgetID)) {
      p->mTitle = fTitle;
      SetWindowTextW(p->mWindow, fTitle.Text().c_str());
    }
  }
  void ResizePanel(int32_t fWidgetID, int32_t fWidth, int32_t fHeight) override {
    Panel* p = Find(fWidgetID);
    if (!p) return;
    RECT r = {0, 0, fWidth, fHeight};
    // The size asked for is that of the content; caption and borders are added here. The resulting
    // WM_SIZE then passes the new size on to the view and to the module's window in it.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(p->mWindow, GWL_STYLE)), FALSE, WS_EX_TOOLWINDOW);
    SetWindowPos(p->mWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetViewHooks(int32_t fPlugin, IPanelViewHooks* fHooks) override {
    if (fHooks) gHooks[fPlugin] = fHooks;
    else gHooks.erase(fPlugin);
  }
};

PanelManagerImpl gManager;

void SetIntAttr(mxml_node_t* fNode, const char* fName, long fValue) {
  mxmlElementSetAttr(fNode, fName, std::to_string(fValue).c_str());
}

bool IntAttr(mxml_node_t* fNode, const char* fName, long& fOut) {
  const char* text = mxmlElementGetAttr(fNode, fName);
  char* end = nullptr;
  fOut = text ? strtol(text, &end, 0) : 0;
  // The whole text must be a number: "12px" sets fOut to 12 but answers false, as does an empty or
  // absent attribute. Base 0 takes decimal as well as 0x notation.
  return text && *text && end && !*end;
}

}  // namespace

IPanelManager* PanelManager() { return &gManager; }

void SavePanels(mxml_node_t* fWorkspace) {
  for (Panel& p : gPanels) {
    // Read afresh, because the user may have moved or resized the window since it was made; a
    // hidden window still has its rectangle.
    if (p.mWindow) GetWindowRect(p.mWindow, &p.mFrame);
    mxml_node_t* n = mxmlNewElement(fWorkspace, "panel");
    mxmlElementSetAttr(n, "widget", Hex(static_cast<uint32_t>(p.mWidgetID)).c_str());
    SetIntAttr(n, "action", p.mAction);
    mxmlElementSetAttr(n, "plugin", Hex(static_cast<uint32_t>(p.mPlugin)).c_str());
    SetIntAttr(n, "shown", p.mShown ? 1 : 0);
    SetIntAttr(n, "left", p.mFrame.left);
    SetIntAttr(n, "top", p.mFrame.top);
    SetIntAttr(n, "width", p.mFrame.right - p.mFrame.left);
    SetIntAttr(n, "height", p.mFrame.bottom - p.mFrame.top);
    mxmlElementSetAttr(n, "title", p.mTitle.GetUTF8().c_str());
  }
}

bool ReadPanel(mxml_node_t* fElement) {
  if (strcmp(mxmlGetElement(fElement), "panel") != 0) return false;
  long widget, action, plugin, shown, left, top, width, height;
  // One missing or malformed number refuses the whole panel and leaves gSaved alone. An empty size
  // is refused too, since MakeWindows takes an empty frame for one not yet placed. The title may
  // be absent.
  if (!IntAttr(fElement, "widget", widget) || !IntAttr(fElement, "action", action) || !IntAttr(fElement, "plugin", plugin) ||
      !IntAttr(fElement, "shown", shown) || !IntAttr(fElement, "left", left) || !IntAttr(fElement, "top", top) ||
      !IntAttr(fElement, "width", width) || !IntAttr(fElement, "height", height) || width <= 0 || height <= 0)
    return false;
  const char* title = mxmlElementGetAttr(fElement, "title");
  Panel p;
  p.mWidgetID = static_cast<int32_t>(widget);
  p.mAction = static_cast<ActionID>(action);
  p.mPlugin = static_cast<int32_t>(plugin);
  p.mShown = shown != 0;
  p.mFrame = RECT{left, top, left + width, top + height};
  // Given length -1, the call counts the closing zero too: "Tools" answers 6, and the resize below
  // cuts the text back to 5. Answer 0 leaves the title empty.
  int n = title ? MultiByteToWideChar(CP_UTF8, 0, title, -1, nullptr, 0) : 0;
  std::wstring text(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, title, -1, &text[0], n);
  text.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  p.mTitle = PMString(text);
  gSaved.push_back(p);
  return true;
}

void ForgetSavedPanels() { gSaved.clear(); }

void RestorePanels() {
  std::vector<Panel> saved;
  // Taken out of gSaved at once, so a second call restores nothing twice.
  saved.swap(gSaved);
  for (Panel& p : saved) {
    // A panel whose plug-in is gone has nobody to show it.
    if (Find(p.mWidgetID) || !gHooks.count(p.mPlugin)) continue;
    bool shown = p.mShown;
    // The new window is hidden whatever was saved; Show sets the mark again.
    p.mShown = false;
    if (!MakeWindows(p)) continue;
    gPanels.push_back(p);
    Journal::Line("panel-restored " + Hex(static_cast<uint32_t>(p.mWidgetID)) + (shown ? " shown" : " hidden"));
    // Works on the stored panel, not on the local copy, whose marks would be lost.
    if (shown) Show(gPanels.back());
  }
}

void RaisePanels() {
  // Posted, not sent, so each window handles it only after the messages already waiting in the
  // queue.
  for (Panel& p : gPanels)
    if (p.mShown) PostMessageW(p.mWindow, kRaiseMessage, 0, 0);
}

void DropPanels() {
  for (Panel& p : gPanels) {
    auto hooks = gHooks.find(p.mPlugin);
    // Detached before DestroyWindow, so the plug-in can still reach its content in the view.
    // Panels that were never shown have nothing to detach.
    if (p.mAttached && hooks != gHooks.end() && hooks->second) hooks->second->DoAutoDetach(p.mWidgetID);
    if (p.mWindow) DestroyWindow(p.mWindow);
  }
  gPanels.clear();
  gSaved.clear();
}

}  // namespace rt
