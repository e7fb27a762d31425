// Widgets: the program's widget classes and their implementations, the control-view bases the
// plug-ins derive from, and widget trees made from a plug-in's view resource.
#include "sdk/Widgets.h"

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "core/Panels.h"
#include "core/PluginResources.h"
#include "sdk/IPMStream.h"
#include "sdk/Services.h"

namespace rt {

namespace {

// Every control view is a CControlView, so the boss behind one is at hand.
IBoss* BossOf(IControlView* fView) { return fView ? static_cast<CControlView*>(fView)->GetBoss() : nullptr; }

class HostControlView : public CControlView {
public:
  explicit HostControlView(IBoss* fBoss) : CControlView(fBoss) {}
};

class HostPanelView : public PanelView {
public:
  explicit HostPanelView(IBoss* fBoss) : PanelView(fBoss) {}
};

// A panel's text is its tool window's title.
class TextControlImpl : public CPMUnknown<ITextControl> {
public:
  explicit TextControlImpl(IBoss* fBoss) : CPMUnknown<ITextControl>(fBoss) {}
  // The text is stored before any window is looked for, so GetString answers even while the panel
  // has no window. The three flags are ignored.
  void SetString(const PMString& fText, bool16, bool16, bool16) override {
    mText = fText;
    InterfacePtr<IControlView> view(this, hostiid::kControlView);
    HWND window = view ? view->GetSystemWindow() : nullptr;
    // The title belongs to the parent of the view's own window; a view whose window has no parent
    // keeps the text without showing it.
    if (window && GetParent(window)) SetWindowTextW(GetParent(window), mText.Text().c_str());
  }
  PMString GetString() override { return mText; }

private:
  PMString mText;
};

// The database keeps the children alive; the list holds no references.
class ChildrenImpl : public CPMUnknown<IPanelControlData> {
public:
  explicit ChildrenImpl(IBoss* fBoss) : CPMUnknown<IPanelControlData>(fBoss) {}
  int32_t Length() override { return static_cast<int32_t>(mChildren.size()); }
  IControlView* GetWidget(int32_t fIndex) override {
    return fIndex >= 0 && fIndex < Length() ? mChildren[static_cast<size_t>(fIndex)] : nullptr;
  }
  // Direct children are tried before anything deeper, so a match at this level wins over one
  // inside an earlier sibling. fDepth counts levels: 1 looks at the children alone, 2 adds the
  // grandchildren.
  IControlView* FindWidget(WidgetID fID, int32_t fDepth) override {
    for (IControlView* child : mChildren)
      if (child->GetWidgetID() == fID) return child;
    for (IControlView* child : mChildren) {
      InterfacePtr<IPanelControlData> inner(child, hostiid::kPanelChildren);
      IControlView* found = inner && fDepth > 1 ? inner->FindWidget(fID, fDepth - 1) : nullptr;
      if (found) return found;
    }
    return nullptr;
  }
  // The child must not be null, as FindWidget calls into each entry without testing it.
  void AddWidget(IControlView* fChild) override { mChildren.push_back(fChild); }

private:
  std::vector<IControlView*> mChildren;
};

class PanelMenuDataImpl : public CPMUnknown<IPanelMenuData> {
public:
  explicit PanelMenuDataImpl(IBoss* fBoss) : CPMUnknown<IPanelMenuData>(fBoss) {}
  void Set(ActionID fAction, const PMString& fMenuPath) override {
    mAction = fAction;
    mPath = fMenuPath;
  }
  ActionID GetAction() override { return mAction; }
  PMString GetMenuPath() override { return mPath; }

private:
  ActionID mAction = kInvalidActionID;
  PMString mPath;
};

// One static object serves all callers of QueryUtils, so counting references does nothing and a
// Release cannot destroy it.
class WidgetUtilsImpl : public IWidgetUtils {
public:
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void PutAwayEmptyPanel(UID fPanel) override { PutAwayPanelOf(fPanel); }
};

WidgetUtilsImpl gWidgetUtils;

// The new widgets, parents first; the root's reference is the caller's, the others are dropped.
IBoss* MakeTree(IDataBase* fDataBase, const std::vector<ViewWidget>& fWidgets) {
  std::vector<IControlView*> views;
  IBoss* root = nullptr;
  // mParent is an index into this same list, and views grows in step with it. A widget with
  // mParent 0 hangs under views[0], so a parent has to stand before its children.
  for (const ViewWidget& w : fWidgets) {
    UID uid = fDataBase->NewUID(w.mClass);
    InterfacePtr<IControlView> view(uid ? static_cast<IControlView*>(fDataBase->Instantiate(uid, hostiid::kControlView)) : nullptr);
    if (!view) {
      Journal::Line("error view widget of class " + Hex(w.mClass.Get()) + " cannot be made");
      // This widget is in no parent's list yet, so DeleteWidgetTree would not reach it; its UID
      // has to go here.
      if (uid) fDataBase->DeleteUID(uid);
      return root;  // the caller deletes what was made
    }
    view->SetWidgetID(w.mWidgetID);
    // The view has no children yet and is not yet in its parent's list, so this size spreads
    // nowhere. A widget that follows its parent keeps its resource size until the parent is next
    // resized.
    view->Resize(PMPoint{static_cast<double>(w.mWidth), static_cast<double>(w.mHeight)}, 0);
    view->SetFollowsParent(w.mFollowsParent);
    if (w.mParent >= 0) {
      IControlView* parent = views[static_cast<size_t>(w.mParent)];
      InterfacePtr<IPanelControlData> children(parent, hostiid::kPanelChildren);
      if (children) children->AddWidget(view);
      view->SetParentView(parent);
    } else {
      root = BossOf(view);
      // The InterfacePtr lets go of the view at the end of this turn, so the root needs a
      // reference of its own to be handed out.
      root->AddRef();
    }
    views.push_back(view);
  }
  return root;
}

}  // namespace

void RegisterWidgetClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakePersistentImpl<HostControlView>(hostwidget::kControlViewImpl.Get()));
  r.RegisterImpl(MakePersistentImpl<HostPanelView>(hostwidget::kPanelViewImpl.Get()));
  r.RegisterImpl(MakeImpl<TextControlImpl>(hostwidget::kTextControlImpl.Get()));
  r.RegisterImpl(MakeImpl<ChildrenImpl>(hostwidget::kChildrenImpl.Get()));
  r.RegisterImpl(MakeImpl<PanelMenuDataImpl>(hostwidget::kPanelMenuDataImpl.Get()));
  // This class has no kPanelChildren pair, so FindWidget, Widgets and Resize find no child list on
  // a plain control and go no deeper there.
  r.DefineClass(hostwidget::kControlWidget, kInvalidClass);
  r.AddPair(hostwidget::kControlWidget, hostiid::kControlView, hostwidget::kControlViewImpl);
  r.AddPair(hostwidget::kControlWidget, hostiid::kPersist, hostimpl::kPersist);
  r.DefineClass(hostwidget::kPanelWidget, kInvalidClass);
  r.AddPair(hostwidget::kPanelWidget, hostiid::kControlView, hostwidget::kPanelViewImpl);
  r.AddPair(hostwidget::kPanelWidget, hostiid::kTextControl, hostwidget::kTextControlImpl);
  r.AddPair(hostwidget::kPanelWidget, hostiid::kPanelChildren, hostwidget::kChildrenImpl);
  r.AddPair(hostwidget::kPanelWidget, hostwidget::kPanelMenuData, hostwidget::kPanelMenuDataImpl);
  // GetPersistentUID looks for this interface, so a view on such a boss yields its own UID rather
  // than a parent's.
  r.AddPair(hostwidget::kPanelWidget, hostiid::kPersist, hostimpl::kPersist);
  RegisterPanelActionClass();
}

// Gives the whole tree or null, never a part of it. The caller owns one reference to the root,
// which DeleteWidgetTree takes over.
IBoss* MakeWidgetTree(IDataBase* fDataBase, uint32_t fPlugin, int32_t fViewID) {
  HMODULE module = PluginModule(fPlugin);
  std::vector<ViewWidget> widgets;
  if (!fDataBase || !module || !ReadViewResource(module, fViewID, widgets)) {
    Journal::Line("error no view " + Hex(static_cast<uint32_t>(fViewID)) + " of plug-in " + Hex(fPlugin));
    return nullptr;
  }
  IBoss* root = MakeTree(fDataBase, widgets);
  // MakeTree returns its root even when it stopped early, so the count tells. With three widgets
  // in the resource and the second one failing, Widgets finds 1, not 3, and the tree is deleted.
  if (root && static_cast<size_t>(Widgets(root).size()) == widgets.size()) return root;
  if (root) DeleteWidgetTree(root);
  return nullptr;
}

// Lists the tree level by level, the root first: a root holding A and B, with C inside A, gives
// root, A, B, C. The pointers carry no references, so they are good only while the widgets live.
std::vector<IControlView*> Widgets(IBoss* fRoot) {
  std::vector<IControlView*> all;
  InterfacePtr<IControlView> root(static_cast<IControlView*>(fRoot->QueryInterface(hostiid::kControlView)));
  if (root) all.push_back(root);
  // The list grows while it is walked, and push_back may move its storage; an index stays valid
  // where an iterator would not.
  for (size_t i = 0; i < all.size(); ++i) {
    InterfacePtr<IPanelControlData> children(all[i], hostiid::kPanelChildren);
    for (int32_t n = 0; children && n < children->Length(); ++n) all.push_back(children->GetWidget(n));
  }
  return all;
}

UID WidgetUID(IControlView* fView) { return BossOf(fView) ? BossOf(fView)->GetUID() : kInvalidUID; }

// Consumes the caller's reference to the root. The database and the UIDs are fetched first,
// because neither can be asked of the tree once it is released and deleted. Going through the list
// backwards deletes children before their parents.
void DeleteWidgetTree(IBoss* fRoot) {
  IDataBase* db = fRoot->GetDataBase();
  std::vector<UID> uids;
  for (IControlView* view : Widgets(fRoot)) uids.push_back(WidgetUID(view));
  fRoot->Release();
  for (auto uid = uids.rbegin(); uid != uids.rend(); ++uid) db->DeleteUID(*uid);
}

}  // namespace rt

// The size is kept even without a window, so a view can be sized before it is shown. A zero
// fInvalidate moves the window's edges without a redraw.
void CControlView::Resize(const PMPoint& fSize, bool16 fInvalidate) {
  mSize = fSize;
  if (mWindow)
    SetWindowPos(mWindow, nullptr, 0, 0, static_cast<int>(fSize.x), static_cast<int>(fSize.y),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (fInvalidate ? 0 : SWP_NOREDRAW));
  // The new size goes down the tree: each child that follows its parent calls Resize in turn and
  // so reaches its own children, while one that does not stops the spread.
  InterfacePtr<IPanelControlData> children(this, hostiid::kPanelChildren);
  for (int32_t n = 0; children && n < children->Length(); ++n) children->GetWidget(n)->AdaptToParentsSize(mSize);
}

// A follower takes the parent's full size, not the change in it: a parent set to 200 by 300 makes
// the child 200 by 300 too.
void CControlView::AdaptToParentsSize(const PMPoint& fParentSize) {
  if (mFollowsParent) Resize(fParentSize, 1);
}

// The same calls serve both directions, so their order and widths are the stored format and must
// stay as they are. Sizes travel as whole numbers: a width of 120.7 is written as 120.
void CControlView::ReadWrite(IPMStream* fStream, ImplementationID) {
  int32_t width = static_cast<int32_t>(mSize.x), height = static_cast<int32_t>(mSize.y);
  int16_t follows = mFollowsParent ? 1 : 0;
  fStream->XferInt32(mWidgetID);
  fStream->XferInt32(width);
  fStream->XferInt32(height);
  fStream->XferInt16(follows);
  if (fStream->IsReading()) {
    // Set directly rather than through Resize, so reading touches neither a window nor the
    // children.
    mSize = PMPoint{static_cast<double>(width), static_cast<double>(height)};
    mFollowsParent = follows != 0;
  }
}

// The base call comes first, so the view's window and its children have the new size before the
// tool window around them is fitted to it.
void PanelView::Resize(const PMPoint& fSize, bool16 fInvalidate) {
  CControlView::Resize(fSize, fInvalidate);
  HWND window = GetSystemWindow();
  if (window && GetParent(window)) rt::FitPanelWindow(GetParent(window), fSize);
}

void ActiveSelectionObserver::AutoAttach() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<ISubject> subject(app, hostiid::kSubject);
  // The flag makes a repeated call harmless. Without a subject it stays false, so a later call can
  // still attach.
  if (!subject || mAttached) return;
  subject->AttachObserver(this, kActiveSelectionProtocol, mAttachIID);
  mAttached = true;
}

// Detaches with the same protocol and mAttachIID that AutoAttach used, so mAttachIID must not
// change in between.
void ActiveSelectionObserver::AutoDetach() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<ISubject> subject(app, hostiid::kSubject);
  if (!subject || !mAttached) return;
  subject->DetachObserver(this, kActiveSelectionProtocol, mAttachIID);
  mAttached = false;
}

void ActiveSelectionObserver::Update(const ClassID& fChange, ISubject*, const PMIID& fProtocol, void*) {
  if (fProtocol == kActiveSelectionProtocol) HandleSelectionChanged(fChange);
}

// The root's reference is traded for the one on the requested interface. The root is released only
// after the query, and the caller releases what comes back.
IPMUnknown* CreateObject(IDataBase* fDataBase, const RsrcSpec& fSpec, PMIID fIID) {
  if (fSpec.mType != hostwidget::kViewResourceType) return nullptr;
  IBoss* root = rt::MakeWidgetTree(fDataBase, static_cast<uint32_t>(fSpec.mPlugin), fSpec.mID);
  if (!root) return nullptr;
  IPMUnknown* found = root->QueryInterface(fIID);
  root->Release();
  return found;
}

IPMUnknown* QueryUtils(PMIID fIID) { return fIID == hostwidget::kWidgetUtils ? &rt::gWidgetUtils : nullptr; }

// The search begins at the view's own boss and climbs, so the nearest one with the interface
// answers. The caller owns the reference returned.
IPMUnknown* QueryParentFor(IControlView* fView, PMIID fIID) {
  for (IControlView* v = fView; v; v = v->GetParentView())
    if (IPMUnknown* found = rt::BossOf(v)->QueryInterface(fIID)) return found;
  return nullptr;
}

// The interface is queried just to see whether it is there. A view without it takes the UID of its
// nearest ancestor that has it.
UID GetPersistentUID(IControlView* fView) {
  for (IControlView* v = fView; v; v = v->GetParentView()) {
    InterfacePtr<IPMUnknown> persist(rt::BossOf(v)->QueryInterface(hostiid::kPersist));
    if (persist) return rt::BossOf(v)->GetUID();
  }
  return kInvalidUID;
}
