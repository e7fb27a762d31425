/*
 * Ties the program's panels to the module's dialogs. On attach a view registers in the list of
 * panels, derives its index from the panel's widget ID and, for a restored panel, opens the dialog
 * stored under that index. The size limits read from that content then govern both the view's own
 * child window and the sizes QuorvellControlView allows. The control view and the selection
 * observer find the view again through the same index.
 */
#include "PanelViews.h"

#include "BridgeDocument.h"
#include "CIndesignMain.h"
#include "PluginIDs.h"
#include "sdk/IPMStream.h"
#include "sdk/PanelManager.h"

namespace {

// Null while there is no CIndesignMain instance, so callers have to test the result.
CInPanels* PanelList() { return CIndesignMain::Instance() ? &CIndesignMain::Instance()->Panels() : nullptr; }

template <class I>
InterfacePtr<I> ParentPart(IControlView* fView, PMIID fIID) {
  return InterfacePtr<I>(fView ? static_cast<I*>(QueryParentFor(fView, fIID)) : nullptr);
}

}  // namespace

// Leaving the list here keeps FindByIndex from handing out a view that no longer exists.
QuorvellCustomView::~QuorvellCustomView() {
  if (CInPanels* list = PanelList()) list->Unregister(mIdentity);
}

int32 QuorvellCustomView::GetPanelID() {
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  int32 resID = 0;
  if (list) list->Get(mIndex, &resID, nullptr);
  return resID;
}

void QuorvellCustomView::ResizeContent(int32 fWidth, int32 fHeight) {
  // Remembered before any early return, so that SetContent can apply a size that arrives ahead of
  // the content.
  mPendingWidth = fWidth;
  mPendingHeight = fHeight;
  if (!mContent) return;
  InterfacePtr<IControlView> panel = ParentPart<IControlView>(GetParentView(), hostiid::kControlView);
  InterfacePtr<IPanelControlData> children = ParentPart<IPanelControlData>(GetParentView(), hostiid::kPanelChildren);
  IControlView* host = children ? children->FindWidget(kFirstPanelHostWidget + mIndex, 9999) : nullptr;
  if (!panel || !host) return;
  // Added after the pending height was stored, so applying that size again does not add the extra
  // twice. With an extra of 20, a request for 300 sizes the panel to 320 and keeps 300 as pending.
  if (mResizable == 1) fHeight += mResizeExtra;
  host->Resize(host->GetFrameSize(), 1);
  panel->Resize(PMPoint{static_cast<double>(fWidth), static_cast<double>(fHeight)}, 1);
  ResizeChildWindow();
}

// Reads the content's resize flag and size limits and tells the program whether the panel may
// be resized; a size asked for before the content came is applied now.
void QuorvellCustomView::SetContent(COS_DlogOwner* fContent) {
  // Set first because ResizeContent, called at the end, does nothing without content. Passing null
  // only drops the content; the limits last read remain.
  mContent = fContent;
  if (!fContent) return;
  InterfacePtr<IPanelControlData> children = ParentPart<IPanelControlData>(GetParentView(), hostiid::kPanelChildren);
  IPanelManager* manager = ProgramPanelManager();
  if (!children) return;
  mResizable = fContent->IsResizable();
  fContent->GetSizeLimits(&mMinWidth, &mMinHeight, &mMaxWidth, &mMaxHeight);
  if (manager) manager->SetPanelResizable(kFirstPanelWidget + mIndex, mResizable);
  // Comes after the resize flag and limits are read, since both affect the resulting size. A
  // pending height of 0 means no size is waiting.
  if (mPendingHeight) ResizeContent(mPendingWidth, mPendingHeight);
}

void QuorvellCustomView::SetTitle(const PMString& fTitle) {
  PMString title(fTitle);
  // Keeps the program from treating the title as a key to translate, so it is shown as given.
  title.SetTranslatable(false);
  InterfacePtr<ITextControl> text = ParentPart<ITextControl>(GetParentView(), hostiid::kTextControl);
  if (text) text->SetString(title, 1, 1, 1);
}

void QuorvellCustomView::GetSizeLimits(int32* fMinWidth, int32* fMinHeight, int32* fMaxWidth, int32* fMaxHeight) const {
  // The same extra that ResizeContent adds, so the limits are in terms of the whole panel: a
  // minimum height of 200 with an extra of 20 is reported as 220.
  int32 extra = mResizable == 1 ? mResizeExtra : 0;
  if (fMinWidth) *fMinWidth = mMinWidth;
  if (fMinHeight) *fMinHeight = mMinHeight + extra;
  if (fMaxWidth) *fMaxWidth = mMaxWidth;
  if (fMaxHeight) *fMaxHeight = mMaxHeight + extra;
}

void QuorvellCustomView::AdaptToParentsSize(const PMPoint& fParentSize) {
  CControlView::AdaptToParentsSize(fParentSize);
  ResizeChildWindow();
}

// Also the restore: a panel the program brings back from the workspace opens the dialog its
// index showed, or is handed back to the program when there is none to show.
void QuorvellCustomView::DoAutoAttach() {
  CControlView::DoAutoAttach();
  // Needed early: PutAwayEmptyPanel below and the destructor both go by this identity.
  mIdentity = GetPersistentUID(this);
  CInPanels* list = PanelList();
  if (list) list->Register(this);
  InterfacePtr<IControlView> panel = ParentPart<IControlView>(GetParentView(), hostiid::kControlView);
  InterfacePtr<IPanelControlData> children = ParentPart<IPanelControlData>(GetParentView(), hostiid::kPanelChildren);
  if (!panel || !children) return;
  // Panel widget IDs run on from kFirstPanelWidget, so the third panel, at that base plus 2, has
  // index 2.
  mIndex = panel->GetWidgetID() - kFirstPanelWidget;
  mHostWindow = GetSystemWindow();
  // A panel the list already names as showing is not restored from the stored IDs; the steps below
  // serve the other cases.
  if (list && list->ShowingIndex() == mIndex) return;
  InterfacePtr<IQuorvellPanelUIDList> uids(QueryPanelUIDList());
  if (!uids) return;
  int32 resID = 0, flags = 0;
  uids->Get(mIndex, &resID, &flags);
  COS_ZFKMain* app = CIndesignMain::Instance() ? CIndesignMain::Instance()->GetApplicationObject() : nullptr;
  if (!resID || !app) {
    InterfacePtr<IWidgetUtils> utils(static_cast<IWidgetUtils*>(QueryHostUtilities(hostwidget::kWidgetUtils)));
    if (utils) utils->PutAwayEmptyPanel(mIdentity);
    return;
  }
  // An existing child window means the view is already filled, and a second dialog would be opened
  // on top of it.
  if (!mHostWindow || GetWindow(mHostWindow, GW_CHILD)) return;
  if (list) list->Register(this);
  SetContent(app->OpenDialogInWindow(mHostWindow, resID, flags, 0));
}

void QuorvellCustomView::DoAutoDetach() {
  CControlView::DoAutoDetach();
  if (!mContent) return;
  // The content is told to detach while the pointer is still held; clearing it first would leave
  // nothing to call.
  mContent->DlogDetach(0);
  SetContent(nullptr);
}

// The module's window fills the view, but never below the dialog's minimum size.
void QuorvellCustomView::ResizeChildWindow() {
  PMPoint frame = GetFrameSize();
  HWND window = GetSystemWindow();
  HWND child = window ? GetWindow(window, GW_CHILD) : nullptr;
  if (!child) return;
  // The fraction is dropped, so 240.8 becomes 240. With a minimum of 200 by 150, a frame of 180 by
  // 400 gives a child of 200 by 400, wider than the view.
  int width = static_cast<int>(frame.x), height = static_cast<int>(frame.y);
  SetWindowPos(child, nullptr, 0, 0, width > mMinWidth ? width : mMinWidth, height > mMinHeight ? height : mMinHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A request more than 1e-8 beyond a limit takes the limit; without a view the request stands.
PMPoint QuorvellControlView::ConstrainDimensions(const PMPoint& fRequested) {
  CInPanels* list = PanelList();
  PanelHostView* view = list ? list->FindByIndex(GetWidgetID() - kFirstPanelWidget) : nullptr;
  if (!view) return fRequested;
  int32 minW = 0, minH = 0, maxW = 0, maxH = 0;
  view->GetSizeLimits(&minW, &minH, &maxW, &maxH);
  // With limits 200 and 500, a request of 501 gives 500 and 150 gives 200, while 500.000000001
  // passes unchanged, so rounding noise does not alter a size.
  auto clamp = [](double fValue, int32 fMin, int32 fMax) {
    if (fValue - fMax > 1e-8) return static_cast<double>(fMax);
    if (fMin - fValue > 1e-8) return static_cast<double>(fMin);
    return fValue;
  };
  return PMPoint{clamp(fRequested.x, minW, maxW), clamp(fRequested.y, minH, maxH)};
}

void QuorvellSelectionObserver::HandleSelectionChanged(const ClassID&) {
  InterfacePtr<IControlView> panel(this, hostiid::kControlView);
  CInPanels* list = PanelList();
  PanelHostView* view = panel && list ? list->FindByIndex(panel->GetWidgetID() - kFirstPanelWidget) : nullptr;
  COS_DlogOwner* content = view ? view->GetContent() : nullptr;
  if (!content) return;
  content->DlogRefresh();
  content->DlogNotify(2, 0, 0);
}

// One routine serves both directions, as the stream decides whether each call reads or writes. The
// values are stored without a count, so changing their number or order would misread panels saved
// earlier.
void CPanelInfo::ReadWrite(IPMStream* fStream, ImplementationID) {
  int16 version = 1;
  fStream->XferInt16(version);
  for (int32& value : mValues) fStream->XferInt32(value);
}
