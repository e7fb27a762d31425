#pragma once
// Widgets: the bosses a panel is made of. A view resource of a plug-in (type 501) describes a
// tree of widgets; the program makes them as bosses of the panel manager's database, each with
// a control view (0x601), and a container's children in its child-widget list (0x607). The
// program makes every widget's system window when the panel is registered or restored, and
// when the panel first goes on screen it attaches the views (DoAutoAttach, parents first) and
// the panel's observer (AutoAttach).
// A parent owns its children: the children hold no reference on it.
#include <windows.h>

#include "Actions.h"
#include "IPMUnknown.h"
#include "LayoutRT.h"
#include "PMString.h"
#include "Services.h"

class IDataBase;
class IPMStream;

// The view resources of plug-ins.
namespace hostwidget {
constexpr int32_t kViewResourceType = 501;
}

class IControlView : public IPMUnknown {
public:
  virtual WidgetID GetWidgetID() = 0;
  virtual void SetWidgetID(WidgetID fID) = 0;
  virtual PMPoint GetFrameSize() = 0;  // x the width, y the height, in pixels
  virtual void Resize(const PMPoint& fSize, bool16 fInvalidate) = 0;
  // The widget's window; null until its panel is registered with the panel manager.
  virtual HWND GetSystemWindow() = 0;
  // The size a user's resize of the panel may take (panel views); the request by default.
  virtual PMPoint ConstrainDimensions(const PMPoint& fRequested) = 0;
  virtual void DoAutoAttach() = 0;
  virtual void DoAutoDetach() = 0;
  // The parent's frame changed: a widget that follows its parent takes the new size.
  virtual void AdaptToParentsSize(const PMPoint& fParentSize) = 0;
  // The program's part: the widget's place in the tree and its window.
  virtual IControlView* GetParentView() = 0;  // no reference added; null for the root
  virtual void SetParentView(IControlView* fParent) = 0;
  virtual void SetSystemWindow(HWND fWindow) = 0;
  virtual void SetFollowsParent(bool16 fOn) = 0;
};

// 0x603: the text of a widget; a panel shows it as its title.
class ITextControl : public IPMUnknown {
public:
  virtual void SetString(const PMString& fText, bool16 fInvalidate, bool16 fNotify, bool16 fNotifyDuringUndo) = 0;
  virtual PMString GetString() = 0;
};

// 0x607: the children of a container widget, in order.
class IPanelControlData : public IPMUnknown {
public:
  virtual int32_t Length() = 0;
  virtual IControlView* GetWidget(int32_t fIndex) = 0;  // no reference added
  // The widget of that ID below this one (depth 1: the children only), or null; no reference added.
  virtual IControlView* FindWidget(WidgetID fID, int32_t fDepth) = 0;
  virtual void AddWidget(IControlView* fChild) = 0;  // the program's part, while it builds the tree
};

// 0x648 on a panel: the action that shows it and its Window-menu path, set when it registers.
class IPanelMenuData : public IPMUnknown {
public:
  virtual void Set(ActionID fAction, const PMString& fMenuPath) = 0;
  virtual ActionID GetAction() = 0;
  virtual PMString GetMenuPath() = 0;
};

// 0x682 of the utilities: what the program does with a panel restored with nothing to show
// (it puts the panel away, so no empty window stays on screen).
class IWidgetUtils : public IPMUnknown {
public:
  virtual void PutAwayEmptyPanel(UID fPanel) = 0;
};

// Base of control views: ID, frame and window, the parent link, and the persistent form of
// every control view (ID and frame). The attach and detach do nothing here.
class LAYOUTRT_API CControlView : public CPMUnknown<IControlView> {
public:
  explicit CControlView(IBoss* fBoss) : CPMUnknown<IControlView>(fBoss) {}
  WidgetID GetWidgetID() override { return mWidgetID; }
  void SetWidgetID(WidgetID fID) override { mWidgetID = fID; }
  PMPoint GetFrameSize() override { return mSize; }
  void Resize(const PMPoint& fSize, bool16 fInvalidate) override;
  HWND GetSystemWindow() override { return mWindow; }
  PMPoint ConstrainDimensions(const PMPoint& fRequested) override { return fRequested; }
  void DoAutoAttach() override {}
  void DoAutoDetach() override {}
  void AdaptToParentsSize(const PMPoint& fParentSize) override;
  IControlView* GetParentView() override { return mParent; }
  void SetParentView(IControlView* fParent) override { mParent = fParent; }
  void SetSystemWindow(HWND fWindow) override { mWindow = fWindow; }
  void SetFollowsParent(bool16 fOn) override { mFollowsParent = fOn != 0; }
  void ReadWrite(IPMStream* fStream, ImplementationID fImpl);

private:
  WidgetID mWidgetID = 0;
  PMPoint mSize = {0, 0};
  HWND mWindow = nullptr;
  IControlView* mParent = nullptr;
  bool mFollowsParent = false;
};

// Base of the root view of a panel: resizing it sizes the panel's tool window to fit.
class LAYOUTRT_API PanelView : public CControlView {
public:
  explicit PanelView(IBoss* fBoss) : CControlView(fBoss) {}
  void Resize(const PMPoint& fSize, bool16 fInvalidate) override;
};

// Base of the observers of the active selection: attached with their panel, told of every
// change of the selection (also when another document comes to the front).
class LAYOUTRT_API ActiveSelectionObserver : public CObserver {
public:
  explicit ActiveSelectionObserver(IBoss* fBoss, PMIID fAttachIID) : CObserver(fBoss), mAttachIID(fAttachIID) {}
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy) override;

protected:
  virtual void HandleSelectionChanged(const ClassID& fChange) = 0;

private:
  PMIID mAttachIID;
  bool mAttached = false;
};

// Where a view resource lives: the locale (ignored: one view for all), the plug-in, type and id.
struct RsrcSpec {
  int32_t mLocale;
  int32_t mPlugin;
  int32_t mType;
  int32_t mID;
  bool16 mFlag;
};

// The widget tree of a view resource as new bosses of the database; its root's interface (a
// reference added), or null when the resource is missing, damaged or names an unknown class.
LAYOUTRT_API IPMUnknown* CreateObject(IDataBase* fDataBase, const RsrcSpec& fSpec, PMIID fIID);
// The utilities interface of that number (a reference added), or null.
LAYOUTRT_API IPMUnknown* QueryUtils(PMIID fIID);
// The interface on the nearest widget at or above the view that has it (a reference added).
LAYOUTRT_API IPMUnknown* QueryParentFor(IControlView* fView, PMIID fIID);
// The UID of the nearest widget at or above the view that is persistent (0x130), or none.
LAYOUTRT_API UID GetPersistentUID(IControlView* fView);
