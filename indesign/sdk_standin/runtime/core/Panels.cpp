/*
 * Keeps the plug-ins' panels, each a tree of widgets in the session database with a tool window
 * around it. A panel enters through RegisterPanel or RestorePanels; both go through Keep, which
 * makes the windows, lists the panel in gPanels and adds the action that shows it. Show attaches
 * the views once, and closing only hides the window. SavePanels writes the panels to the
 * workspace, ReadPanel queues them in gSaved, and RestorePanels rebuilds them from there.
 * DropPanels detaches and deletes everything, and needs the session database still in place.
 */
#include "core/Panels.h"

#include <cstdlib>
#include <map>
#include <string>

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "core/Workspace.h"
#include "sdk/PanelManager.h"
#include "sdk/Widgets.h"

namespace rt {

namespace {

const wchar_t kPanelClass[] = L"LayoutHostPanel";
// Windows of this class hold the widgets and have only default handling; messages of the tool
// window itself go to PanelProc.
const wchar_t kViewClass[] = L"LayoutHostPanelView";
const UINT kRaiseMessage = WM_APP + 1;
const DWORD kPanelStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// A panel: its widgets live in the session database, from the root (the panel view) down.
struct Panel {
  // Kept as a UID, not a pointer: the root is looked up in the session database at each use.
  UID mRoot = kInvalidUID;
  WidgetID mWidgetID = 0;
  int32_t mPlugin = 0;
  RECT mFrame = {};  // screen coordinates; empty until placed
  bool mShown = false;
  // Stays true while the panel is hidden, until Detach.
  bool mAttached = false;
  bool mResizable = true;
  HWND mWindow = nullptr;
};

struct SavedWidget {
  ClassID mClass;
  // A parent comes before its children in the list, so the index is smaller than the widget's own.
  int32_t mParent;  // index among the panel's widgets, -1 for the root
  BossParts mParts;
};
struct SavedPanel {
  Panel mPanel;
  ActionID mAction = kInvalidActionID;
  PMString mTitle, mMenuPath;
  std::vector<SavedWidget> mWidgets;
};

std::vector<Panel> gPanels;
std::vector<SavedPanel> gSaved;  // read from the workspace, waiting for the restore

// The reference from Instantiate ends with this function, so the caller gets a borrowed pointer
// and must add a reference to keep it. The cast requires the root's control view to derive from
// CControlView.
IBoss* RootBoss(const Panel& fPanel) {
  InterfacePtr<CControlView> root(State().mSessionDB ? static_cast<CControlView*>(static_cast<IControlView*>(
                                                           State().mSessionDB->Instantiate(fPanel.mRoot, hostiid::kControlView)))
                                                     : nullptr);
  return root ? root->GetBoss() : nullptr;  // the database keeps it alive
}

template <class I>
InterfacePtr<I> RootPart(const Panel& fPanel, PMIID fIID) {
  IBoss* root = RootBoss(fPanel);
  return InterfacePtr<I>(root ? static_cast<I*>(root->QueryInterface(fIID)) : nullptr);
}

// Read from the root's menu data at each call, where Keep has stored it; the Panel record holds no
// copy.
ActionID ActionOf(const Panel& fPanel) {
  InterfacePtr<IPanelMenuData> menu = RootPart<IPanelMenuData>(fPanel, hostwidget::kPanelMenuData);
  return menu ? menu->GetAction() : kInvalidActionID;
}

PMString TitleOf(const Panel& fPanel) {
  InterfacePtr<ITextControl> text = RootPart<ITextControl>(fPanel, hostiid::kTextControl);
  return text ? text->GetString() : PMString();
}

Panel* Find(WidgetID fWidgetID) {
  for (Panel& p : gPanels)
    if (p.mWidgetID == fWidgetID) return &p;
  return nullptr;
}

// Finds nothing while a window is being created, as Keep lists the panel only afterwards, nor
// while DropPanels destroys it. PanelProc must cope with null in both cases.
Panel* FindByWindow(HWND fWindow) {
  for (Panel& p : gPanels)
    if (p.mWindow == fWindow) return &p;
  return nullptr;
}

DWORD StyleOf(const Panel& fPanel) { return kPanelStyle | (fPanel.mResizable ? WS_THICKFRAME : 0); }

// The root view asks what a user's resize may become; the dragged edges give way.
void ConstrainSizing(Panel& fPanel, WPARAM fEdge, RECT* fRect) {
  InterfacePtr<IControlView> root = RootPart<IControlView>(fPanel, hostiid::kControlView);
  if (!root) return;
  RECT border = {0, 0, 0, 0};
  // Adjusting an empty rectangle yields the border alone: with 8 pixels on each side, left is -8
  // and right is 8, so extraW is 16.
  AdjustWindowRectEx(&border, StyleOf(fPanel), FALSE, WS_EX_TOOLWINDOW);
  int extraW = border.right - border.left, extraH = border.bottom - border.top;
  // WM_SIZING proposes the outer window rectangle, while the view is asked about its client size,
  // so the border comes off first.
  PMPoint asked{static_cast<double>(fRect->right - fRect->left - extraW), static_cast<double>(fRect->bottom - fRect->top - extraH)};
  PMPoint given = root->ConstrainDimensions(asked);
  // The correction to apply to the outer rectangle: asked for 300 and given 320, dw is 20.
  int dw = static_cast<int>(given.x) - static_cast<int>(asked.x), dh = static_cast<int>(given.y) - static_cast<int>(asked.y);
  // The edge under the mouse takes the correction and the opposite one stays put. With dw 20, a
  // drag on the left moves left 20 further out; otherwise right moves out by 20.
  if (fEdge == WMSZ_LEFT || fEdge == WMSZ_TOPLEFT || fEdge == WMSZ_BOTTOMLEFT) fRect->left -= dw;
  else fRect->right += dw;
  if (fEdge == WMSZ_TOP || fEdge == WMSZ_TOPLEFT || fEdge == WMSZ_TOPRIGHT) fRect->top -= dh;
  else fRect->bottom += dh;
}

// Closing the tool window hides the panel: it stays known, with its views and content. The
// panel view takes the tool window's client size.
LRESULT CALLBACK PanelProc(HWND fWnd, UINT fMsg, WPARAM fW, LPARAM fL) {
  Panel* panel = FindByWindow(fWnd);
  if (fMsg == WM_CLOSE) {
    if (panel) PanelManager()->ClosePanel(panel->mWidgetID);
    // Returns without DefWindowProc, which would destroy the window on WM_CLOSE.
    return 0;
  }
  if (fMsg == WM_SIZING && panel) {
    ConstrainSizing(*panel, fW, reinterpret_cast<RECT*>(fL));
    return TRUE;
  }
  if (fMsg == WM_SIZE && panel) {
    InterfacePtr<IControlView> root = RootPart<IControlView>(*panel, hostiid::kControlView);
    if (root) root->Resize(PMPoint{static_cast<double>(LOWORD(fL)), static_cast<double>(HIWORD(fL))}, 1);
  }
  // Posted by RaisePanels. It also makes visible a window that Show left hidden.
  if (fMsg == kRaiseMessage) SetWindowPos(fWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return DefWindowProcW(fWnd, fMsg, fW, fL);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  // The window classes last as long as the process, so one registration serves later start-ups as
  // well.
  done = true;
  WNDCLASSW wc = {};
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = kPanelClass;
  RegisterClassW(&wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kViewClass;
  RegisterClassW(&wc);
}

// A new panel stands at the right edge of the main window, each further one a step lower.
RECT DefaultFrame(size_t fOrdinal, const PMPoint& fClient, DWORD fStyle) {
  // Stands in for the main window's rectangle when there is no shell or main window.
  RECT main = {0, 0, 1024, 768};
  if (State().mShell && State().mShell->MainWindow()) GetWindowRect(State().mShell->MainWindow(), &main);
  RECT r = {0, 0, static_cast<LONG>(fClient.x), static_cast<LONG>(fClient.y)};
  AdjustWindowRectEx(&r, fStyle, FALSE, WS_EX_TOOLWINDOW);
  // The steps repeat after eight panels: ordinal 3 is set off by 84 pixels, ordinal 8 by 0 again.
  int step = static_cast<int>(fOrdinal % 8) * 28;
  // AdjustWindowRectEx has moved r's corner to negative values, hence the subtraction of r.left
  // and r.top. With main.right 1024, an outer width of 300 and step 84, the panel spans 616 to
  // 916.
  OffsetRect(&r, main.right - (r.right - r.left) - 24 - step - r.left, main.top + 90 + step - r.top);
  return r;
}

// The tool window and one window per widget, each inside its parent's.
bool MakeWindows(Panel& fPanel) {
  RegisterClasses();
  IBoss* root = RootBoss(fPanel);
  std::vector<IControlView*> views = root ? Widgets(root) : std::vector<IControlView*>();
  if (views.empty()) return false;
  // An empty frame marks a panel never placed; a restored one brings its saved frame. The new
  // panel is not yet in gPanels, so the list's size is its ordinal.
  if (IsRectEmpty(&fPanel.mFrame)) fPanel.mFrame = DefaultFrame(gPanels.size(), views[0]->GetFrameSize(), StyleOf(fPanel));
  const RECT& r = fPanel.mFrame;
  // As an owned window, the panel stays above the main window and is hidden when that is
  // minimized.
  HWND owner = State().mShell ? State().mShell->MainWindow() : nullptr;
  fPanel.mWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kPanelClass, TitleOf(fPanel).Text().c_str(), StyleOf(fPanel), r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (IControlView* view : views) {
    // Needs the views parents first, because a child's window is made inside the one its parent
    // view has just been given. The root has no parent view and goes into the tool window.
    HWND parent = view->GetParentView() ? view->GetParentView()->GetSystemWindow() : fPanel.mWindow;
    PMPoint size = view->GetFrameSize();
    HWND window = parent ? CreateWindowExW(WS_EX_CONTROLPARENT, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                           static_cast<int>(size.x), static_cast<int>(size.y), parent, nullptr,
                                           GetModuleHandleW(nullptr), nullptr)
                          : nullptr;
    // Windows made so far are left to Keep, which destroys the tool window and its children with
    // it.
    if (!window) return false;
    view->SetSystemWindow(window);
  }
  RECT client = {};
  GetClientRect(fPanel.mWindow, &client);
  // Fits the root to the client area actually obtained. The WM_SIZE sent during creation could not
  // do it, since PanelProc did not know the panel yet.
  views[0]->Resize(PMPoint{static_cast<double>(client.right), static_cast<double>(client.bottom)}, 1);
  return true;
}

// The first show attaches the views, parents first, then the panel's observer.
void Attach(Panel& fPanel) {
  IBoss* root = RootBoss(fPanel);
  if (fPanel.mAttached || !root) return;
  // Set before the calls below, so that a show triggered from one of them does not attach twice.
  fPanel.mAttached = true;
  for (IControlView* view : Widgets(root)) view->DoAutoAttach();
  InterfacePtr<IObserver> observer(static_cast<IObserver*>(root->QueryInterface(hostiid::kObserver)));
  if (observer) observer->AutoAttach();
}

// Undoes Attach in reverse: the panel's observer first, then the views, children before parents.
// It does nothing for a panel that was never shown.
void Detach(Panel& fPanel) {
  IBoss* root = RootBoss(fPanel);
  if (!fPanel.mAttached || !root) return;
  fPanel.mAttached = false;
  InterfacePtr<IObserver> observer(static_cast<IObserver*>(root->QueryInterface(hostiid::kObserver)));
  if (observer) observer->AutoDetach();
  std::vector<IControlView*> views = Widgets(root);
  for (auto view = views.rbegin(); view != views.rend(); ++view) (*view)->DoAutoDetach();
}

// Shown while the main window is still hidden (a restore), the window waits for RaisePanels,
// which raises (and activates) it once the main window's own activation has been worked off.
void Show(Panel& fPanel) {
  HWND owner = GetWindow(fPanel.mWindow, GW_OWNER);
  // Shown without activation, so the keyboard focus stays where it is. With a hidden owner only
  // mShown is set, and RaisePanels later picks the panel up by that flag.
  if (!owner || IsWindowVisible(owner)) ShowWindow(fPanel.mWindow, SW_SHOWNOACTIVATE);
  fPanel.mShown = true;
  Attach(fPanel);
}

// The action that shows the panel, with its menu entry, as the program's panel component's.
void AddPanelAction(ActionID fAction, const PMString& fTitle, const PMString& fMenuPath) {
  InterfacePtr<IActionManager> actions(State().mActionManager ? static_cast<IActionManager*>(State().mActionManager->QueryInterface(hostiid::kActionManager)) : nullptr);
  InterfacePtr<IMenuManager> menus(actions, hostiid::kMenuManager);
  if (!actions || !menus) return;
  // Choosing the menu entry reaches PanelActionComponent::DoAction, which passes this action ID to
  // ShowPanel.
  actions->AddAction(hostclass::kPanelActionComponent, fAction, fTitle, PMString("Panels"), 0, 1, kInvalidInterfaceID, 0);
  menus->AddMenuItem(fAction, fMenuPath, 0.0, 0, 0);
}

// The panel with windows, in the list; false (nothing kept) when its windows cannot be made.
bool Keep(Panel fPanel, ActionID fAction, const PMString& fMenuPath) {
  InterfacePtr<IPanelMenuData> menu = RootPart<IPanelMenuData>(fPanel, hostwidget::kPanelMenuData);
  InterfacePtr<IControlView> root = RootPart<IControlView>(fPanel, hostiid::kControlView);
  if (!menu || !root) return false;
  // The action must be stored on the root, since ShowPanel finds the panel by comparing ActionOf
  // with the chosen action.
  menu->Set(fAction, fMenuPath);
  fPanel.mWidgetID = root->GetWidgetID();
  if (!MakeWindows(fPanel)) {
    if (fPanel.mWindow) DestroyWindow(fPanel.mWindow);
    return false;
  }
  // The list holds a copy, so everything the panel needs, its window included, must be filled in
  // before this point.
  gPanels.push_back(fPanel);
  AddPanelAction(fAction, TitleOf(fPanel), fMenuPath);
  return true;
}

class PanelManagerImpl : public IPanelManager {
public:
  // The one manager is a static object, so references are not counted and it offers no further
  // interfaces.
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}

  bool16 RegisterPanel(int32_t, IControlView* fView, int32_t, const PMString&, ActionID fAction, const PMString& fMenuPath, double,
                       uint32_t, int32_t fPlugin, int32_t) override {
    // Refuses a widget ID that is already known, as Find could reach only the first such panel,
    // and a view without a UID, as the panel is kept by its root's UID.
    if (!fView || Find(fView->GetWidgetID()) || WidgetUID(fView) == kInvalidUID) return 0;
    Panel panel;
    panel.mRoot = WidgetUID(fView);
    panel.mPlugin = fPlugin;
    if (!Keep(panel, fAction, fMenuPath)) return 0;
    Journal::Line("panel-registered " + Hex(static_cast<uint32_t>(fView->GetWidgetID())) + " \"" + TitleOf(gPanels.back()).GetUTF8() + "\"");
    return 1;
  }
  bool16 IsPanelKnown(WidgetID fWidgetID) override { return Find(fWidgetID) != nullptr; }
  bool16 IsPanelShown(WidgetID fWidgetID) override {
    Panel* p = Find(fWidgetID);
    return p && p->mShown;
  }
  bool16 ShowPanel(ActionID fAction, bool16) override {
    for (Panel& p : gPanels)
      if (ActionOf(p) == fAction) {
        Journal::Line("panel-shown " + Hex(static_cast<uint32_t>(p.mWidgetID)));
        Show(p);
        return 1;
      }
    return 0;
  }
  // Only hides the window: the views stay attached and the next show finds them as they were. A
  // panel that is unknown or already hidden is ignored, without a journal line.
  void ClosePanel(WidgetID fWidgetID) override {
    Panel* p = Find(fWidgetID);
    if (!p || !p->mShown) return;
    ShowWindow(p->mWindow, SW_HIDE);
    p->mShown = false;
    Journal::Line("panel-closed " + Hex(static_cast<uint32_t>(fWidgetID)));
  }
  // A fixed panel loses its sizing border; its client area keeps its size.
  void SetPanelResizable(WidgetID fWidgetID, bool16 fOn) override {
    Panel* p = Find(fWidgetID);
    if (!p) return;
    p->mResizable = fOn != 0;
    Journal::Line("panel-resizable " + Hex(static_cast<uint32_t>(fWidgetID)) + (fOn ? " 1" : " 0"));
    RECT client = {};
    // Measured before the border changes, because the last step restores this client size.
    GetClientRect(p->mWindow, &client);
    // The visible bit is carried over, since StyleOf does not include it and a shown panel would
    // lose it.
    SetWindowLongW(p->mWindow, GWL_STYLE, static_cast<LONG>(StyleOf(*p) | (GetWindowLongW(p->mWindow, GWL_STYLE) & WS_VISIBLE)));
    // Windows recomputes the border after a style change only when told with SWP_FRAMECHANGED.
    SetWindowPos(p->mWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    FitPanelWindow(p->mWindow, PMPoint{static_cast<double>(client.right), static_cast<double>(client.bottom)});
  }
  IControlView* QueryPanelView(WidgetID fWidgetID) override {
    Panel* p = Find(fWidgetID);
    // forget hands the reference over to the caller, who must release it.
    return p ? RootPart<IControlView>(*p, hostiid::kControlView).forget() : nullptr;
  }
  IDataBase* GetDataBase() override { return State().mSessionDB; }
};

PanelManagerImpl gManager;

// The program's component of the panels' actions: each shows its panel.
class PanelActionComponent : public CActionComponent {
public:
  explicit PanelActionComponent(IBoss* fBoss) : CActionComponent(fBoss) {}
  void UpdateActionStates(IActiveContext*, ActionStateList* fList, PMPoint, IControlView*) override {
    // The state is the same whether the panel is shown or hidden.
    for (int32_t i = 0; i < fList->Length(); ++i) fList->SetNthActionState(i, 1);
  }
  void DoAction(IActiveContext*, ActionID fAction, PMPoint, IControlView*) override { gManager.ShowPanel(fAction, 1); }
};

void SetAttr(mxml_node_t* fNode, const char* fName, long fValue) { mxmlElementSetAttr(fNode, fName, std::to_string(fValue).c_str()); }

bool IntAttr(mxml_node_t* fNode, const char* fName, long& fOut) {
  const char* text = mxmlElementGetAttr(fNode, fName);
  char* end = nullptr;
  // Base 0 reads decimal and 0x numbers alike, as SavePanels writes both: "0x10" gives 16. A
  // leading zero means octal, so "010" gives 8.
  fOut = text ? strtol(text, &end, 0) : 0;
  // The whole text must be a number: "12px" and an empty or missing attribute fail, though fOut is
  // written even then.
  return text && *text && end && !*end;
}

PMString TextAttr(mxml_node_t* fNode, const char* fName) {
  const char* text = mxmlElementGetAttr(fNode, fName);
  // The length -1 makes the count include the terminating zero: "abc" gives 4, and the string is
  // cut back to 3 below. A missing attribute gives an empty string.
  int n = text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 0;
  std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
  wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return PMString(wide);
}

// A <widget class parent> element with its <data> streams.
bool ReadWidget(mxml_node_t* fElement, int32_t fIndex, SavedWidget& fOut) {
  long cls, parent;
  // The first widget must have a negative parent and each later one a parent before it: at index
  // 2, only 0 and 1 pass. MakeSavedTree relies on this when it looks parents up by index.
  if (strcmp(mxmlGetElement(fElement), "widget") != 0 || !IntAttr(fElement, "class", cls) || !IntAttr(fElement, "parent", parent) ||
      parent >= fIndex || (fIndex == 0) != (parent < 0))
    return false;
  fOut.mClass = ClassID(static_cast<uint32_t>(cls));
  fOut.mParent = static_cast<int32_t>(parent);
  for (mxml_node_t* n = mxmlGetFirstChild(fElement); n; n = mxmlGetNextSibling(n))
    if (mxmlGetType(n) == MXML_ELEMENT && !ReadDataElement(n, fOut.mParts)) return false;
  return true;
}

// The saved widgets as new bosses of the session database; the root's UID, or none (nothing kept).
UID MakeSavedTree(const std::vector<SavedWidget>& fWidgets) {
  DataBase* db = State().mSessionDB;
  std::vector<UID> made;
  bool good = db != nullptr;
  for (const SavedWidget& w : fWidgets) {
    UID uid = good ? db->NewUID(w.mClass) : kInvalidUID;
    good = uid != kInvalidUID && db->RestoreBoss(uid, w.mParts);
    // Listed even when its restore failed, so that the clean-up below deletes it too.
    if (uid) made.push_back(uid);
    InterfacePtr<IControlView> view(good ? static_cast<IControlView*>(db->Instantiate(uid, hostiid::kControlView)) : nullptr);
    good = view != nullptr;
    if (!good) break;
    if (w.mParent < 0) continue;
    // Each completed round adds one UID, so a widget's index in the saved list is also its index
    // in made.
    InterfacePtr<IControlView> parent(static_cast<IControlView*>(db->Instantiate(made[static_cast<size_t>(w.mParent)], hostiid::kControlView)));
    InterfacePtr<IPanelControlData> children(parent, hostiid::kPanelChildren);
    good = children != nullptr;
    if (!good) break;
    children->AddWidget(view);
    view->SetParentView(parent);
  }
  if (good && !made.empty()) return made[0];
  // Children go before their parents. Without a database nothing was made, so the loop does not
  // touch the null pointer.
  for (auto uid = made.rbegin(); uid != made.rend(); ++uid) db->DeleteUID(*uid);
  return kInvalidUID;
}

}  // namespace

// The manager is static: the pointer stays valid for the whole process and needs no release.
IPanelManager* PanelManager() { return &gManager; }

void RegisterPanelActionClass() {
  Registry::Get().RegisterImpl(MakeImpl<PanelActionComponent>(hostimpl::kPanelActionComponent.Get()));
  Registry::Get().DefineClass(hostclass::kPanelActionComponent, kInvalidClass);
  Registry::Get().AddPair(hostclass::kPanelActionComponent, hostiid::kActionComponent, hostimpl::kPanelActionComponent);
}

void SavePanels(mxml_node_t* fWorkspace) {
  for (Panel& p : gPanels) {
    IBoss* root = RootBoss(p);
    InterfacePtr<IPanelMenuData> menu = RootPart<IPanelMenuData>(p, hostwidget::kPanelMenuData);
    if (!root || !menu) continue;
    // Moves and resizes by the user are not tracked in mFrame, so the frame is read from the
    // window now, hidden or not.
    if (p.mWindow) GetWindowRect(p.mWindow, &p.mFrame);
    mxml_node_t* n = mxmlNewElement(fWorkspace, "panel");
    SetAttr(n, "action", menu->GetAction());
    mxmlElementSetAttr(n, "menu", menu->GetMenuPath().GetUTF8().c_str());
    mxmlElementSetAttr(n, "plugin", Hex(static_cast<uint32_t>(p.mPlugin)).c_str());
    SetAttr(n, "shown", p.mShown ? 1 : 0);
    SetAttr(n, "resizable", p.mResizable ? 1 : 0);
    SetAttr(n, "left", p.mFrame.left);
    SetAttr(n, "top", p.mFrame.top);
    SetAttr(n, "width", p.mFrame.right - p.mFrame.left);
    SetAttr(n, "height", p.mFrame.bottom - p.mFrame.top);
    mxmlElementSetAttr(n, "title", TitleOf(p).GetUTF8().c_str());
    std::vector<IControlView*> views = Widgets(root);
    std::map<IControlView*, long> index;
    for (IControlView* view : views) {
      mxml_node_t* w = mxmlNewElement(n, "widget");
      mxmlElementSetAttr(w, "class", Hex(State().mSessionDB->GetClass(WidgetUID(view)).Get()).c_str());
      // The parent must already be numbered, so this too needs the views parents first; an absent
      // entry would read as 0, the root.
      SetAttr(w, "parent", view->GetParentView() ? index[view->GetParentView()] : -1);
      // Needs the C++17 rule that the right side of an assignment is evaluated first: size() is
      // taken before index[view] adds its entry, so the root gets 0 and the next view 1, just as
      // ReadPanel counts them.
      index[view] = static_cast<long>(index.size());
      WriteDataElements(w, State().mSessionDB->SaveBoss(WidgetUID(view)));
    }
  }
}

bool ReadPanel(mxml_node_t* fElement) {
  if (strcmp(mxmlGetElement(fElement), "panel") != 0) return false;
  long action, plugin, shown, resizable, left, top, width, height;
  // A width or height of zero is refused, since an empty frame would count as never placed.
  if (!IntAttr(fElement, "action", action) || !IntAttr(fElement, "plugin", plugin) || !IntAttr(fElement, "shown", shown) ||
      !IntAttr(fElement, "resizable", resizable) || !IntAttr(fElement, "left", left) || !IntAttr(fElement, "top", top) ||
      !IntAttr(fElement, "width", width) || !IntAttr(fElement, "height", height) || width <= 0 || height <= 0)
    return false;
  SavedPanel saved;
  saved.mPanel.mPlugin = static_cast<int32_t>(plugin);
  // Here the flag records what the restore should bring about; RestorePanels clears it in the copy
  // it builds.
  saved.mPanel.mShown = shown != 0;
  saved.mPanel.mResizable = resizable != 0;
  saved.mPanel.mFrame = RECT{left, top, left + width, top + height};
  saved.mAction = static_cast<ActionID>(action);
  saved.mTitle = TextAttr(fElement, "title");
  saved.mMenuPath = TextAttr(fElement, "menu");
  for (mxml_node_t* n = mxmlGetFirstChild(fElement); n; n = mxmlGetNextSibling(n)) {
    if (mxmlGetType(n) != MXML_ELEMENT) continue;
    saved.mWidgets.emplace_back();
    // One bad widget rejects the whole panel. Nothing has been queued by then, as gSaved grows
    // only at the end.
    if (!ReadWidget(n, static_cast<int32_t>(saved.mWidgets.size() - 1), saved.mWidgets.back())) return false;
  }
  if (saved.mWidgets.empty()) return false;
  gSaved.push_back(saved);
  return true;
}

void ForgetSavedPanels() { gSaved.clear(); }

void RestorePanels() {
  std::vector<SavedPanel> saved;
  // Empties the queue first, so a second call restores nothing twice.
  saved.swap(gSaved);
  for (SavedPanel& s : saved) {
    // A panel whose plug-in is gone has nobody to show it.
    if (!PluginModule(static_cast<uint32_t>(s.mPanel.mPlugin))) continue;
    Panel panel = s.mPanel;
    panel.mShown = false;
    panel.mRoot = MakeSavedTree(s.mWidgets);
    if (panel.mRoot == kInvalidUID) continue;
    InterfacePtr<ITextControl> text = RootPart<ITextControl>(panel, hostiid::kTextControl);
    InterfacePtr<IControlView> root = RootPart<IControlView>(panel, hostiid::kControlView);
    // The title goes in before Keep, which reads it for the window's caption and for the action.
    if (text) text->SetString(s.mTitle, 1, 1, 1);
    // A panel already registered under the same widget ID wins, and the saved tree is deleted
    // again.
    if (!root || Find(root->GetWidgetID()) || !Keep(panel, s.mAction, s.mMenuPath)) {
      IBoss* boss = RootBoss(panel);
      // RootBoss returns a borrowed pointer, so DeleteWidgetTree is given a reference of its own,
      // as in DropPanels.
      if (boss) boss->AddRef();
      if (boss) DeleteWidgetTree(boss);
      continue;
    }
    Journal::Line("panel-restored " + Hex(static_cast<uint32_t>(gPanels.back().mWidgetID)) + (s.mPanel.mShown ? " shown" : " hidden"));
    // Keep stored its own copy with the window and widget ID, so the list's entry is shown, not
    // the local panel.
    if (s.mPanel.mShown) Show(gPanels.back());
  }
}

void RaisePanels() {
  for (Panel& p : gPanels)
    if (p.mShown) PostMessageW(p.mWindow, kRaiseMessage, 0, 0);
}

void DropPanels() {
  std::vector<Panel> panels;
  // Emptying the list first means that messages sent while the windows are destroyed find no panel
  // to act on.
  panels.swap(gPanels);
  // All panels are detached before the first one is taken apart, so observers and views detach
  // while the other panels are still whole.
  for (Panel& p : panels) Detach(p);
  for (Panel& p : panels) {
    IBoss* root = RootBoss(p);
    if (p.mWindow) DestroyWindow(p.mWindow);
    if (!root) continue;
    // Destroying the tool window took the widgets' windows with it, so the views must drop their
    // handles before the tree is deleted.
    for (IControlView* view : Widgets(root)) view->SetSystemWindow(nullptr);
    root->AddRef();
    DeleteWidgetTree(root);
  }
  gSaved.clear();
}

void PutAwayPanelOf(UID fWidget) {
  for (Panel& p : gPanels) {
    IBoss* root = RootBoss(p);
    for (IControlView* view : root ? Widgets(root) : std::vector<IControlView*>())
      if (WidgetUID(view) == fWidget) {
        Journal::Line("panel-put-away " + Hex(static_cast<uint32_t>(p.mWidgetID)));
        gManager.ClosePanel(p.mWidgetID);
        return;
      }
  }
}

void FitPanelWindow(HWND fToolWindow, const PMPoint& fClientSize) {
  RECT client = {};
  GetClientRect(fToolWindow, &client);
  // Returning early on an equal size avoids a needless resize, which would send WM_SIZE and so
  // resize the root view again.
  if (client.right == static_cast<LONG>(fClientSize.x) && client.bottom == static_cast<LONG>(fClientSize.y)) return;
  RECT r = {0, 0, static_cast<LONG>(fClientSize.x), static_cast<LONG>(fClientSize.y)};
  // Turns the client size into the outer size for the window's current style: 200 wide with 8
  // pixels of border on each side gives 216. SetPanelResizable therefore sets the style before
  // calling this.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(fToolWindow, GWL_STYLE)), FALSE, WS_EX_TOOLWINDOW);
  SetWindowPos(fToolWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace rt
