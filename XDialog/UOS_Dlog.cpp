/*
 * Ties a dialog's controller hooks, its items and its platform window object together. Item hits,
 * timer ticks and parameter messages enter through one event wrapper, which reaches the
 * overridable hooks and holds back a close requested meanwhile. Refreshes and change messages
 * share one busy counter, so a hook that causes further changes is not called again for them. At
 * opening, LoadItemValues and InitItems let the items load first and the controller's hooks adjust
 * the result. Window operations go to the window object and answer with an error, zero or null
 * when there is none.
 */
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_Dlog_W2K.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_ZFKMain.h"
#include "UB_LLArray.h"
#include "UZFKLog.h"

COS_Dlog::COS_Dlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fDlogParam, COS_Dlog* fFather)
    : CB_LLItem(),
      mResID(fResID), mOpenFlags(fOpenFlags), mDlogParam(fDlogParam), mFather(fFather),
      mDlogRes(nullptr), mWindow(nullptr), mChanged(0), mActivation(0), mInitDone(0), mBusy(0),
      mEventKind(0), mCloseDeferred(0), mEventDepth(0), mClosing(0), mNoNotify(0) {
  // The constructor enters the dialog in the manager's list; the Unlink in the destructor takes it
  // out again.
  if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) AppendTo(mgr);
  mWindow = new (std::nothrow) COS_Dlog_W2K(fResID, this);
  if (!mWindow) {
    // A constructor cannot return an error, so the failure is left in the last error and in
    // mConstructFailed. With mWindow still null, a later Open answers errPointerNULL.
    ZFK_SetLastError(errNewFailed);
    mConstructFailed = 1;
    return;
  }
  if (!(fOpenFlags & (kDlogChildPage | kDlogFromFileNoMenu))) {
    if (COS_ZFKMain* main = ZFK_GetMainApp()) main->UpdateMenus(0);
  }
}

COS_Dlog::~COS_Dlog() {
  // Set before anything is torn down: a DlogDetach that arrives while the window object is being
  // deleted then returns at once, without running the close hooks or destroying the window a
  // second time.
  mClosing = 1;
  delete mDlogParam;       // the objects its pointers point to belong to the opener
  mDlogParam = nullptr;
  delete mDlogRes;
  mDlogRes = nullptr;
  delete mWindow;
  // Items destroyed after this still ask GetHwnd for the dialog window, and the null pointer makes
  // that answer null instead of reaching into the deleted object.
  mWindow = nullptr;
  mItems.DeleteFirst(-1);
  Unlink();
}

// Hooks: the defaults.
void COS_Dlog::DlogMessage(int32, int32, COS_Dlog_Paras*) {}
void COS_Dlog::WAPInitialize() {}
void COS_Dlog::WAPFillItems() {}
void COS_Dlog::WAPStart() {}
void COS_Dlog::WAPItemHit(int32, int32) {}
void COS_Dlog::WAPMouseMove(int32, int32, int32) {}
void COS_Dlog::WAPDoubleClick(int32, int32, int32) {}
void COS_Dlog::WAPMouseUp(int32, int32, int32) {}
void COS_Dlog::WAPMouseDown(int32, int32, int32) {}
void COS_Dlog::WAPUpdateEnabling() {}
void COS_Dlog::WAPChanged(int32, int32, int32) {}
int32 COS_Dlog::WAPCloseRequest() { return 1; }
void COS_Dlog::WAPClosed(int32) {}
void COS_Dlog::WAPTimer(int32) {}
void COS_Dlog::DlogDragFileW(int32 fItemID, CWString& fNames) { WAPDragFileOW(fItemID, fNames); }
void COS_Dlog::DlogDragFile(int32 fItemID, CString& fNames) { WAPDragFileO(fItemID, fNames); }
void COS_Dlog::WAPDragFileOW(int32, CWString&) {}
void COS_Dlog::WAPDragFileO(int32, CString&) {}
void COS_Dlog::DlogMenuCommand(int32 fItemID, int32 fCommand) { WAPMenuCommand(fItemID, fCommand); }
void COS_Dlog::WAPMenuCommand(int32, int32) {}
int16 COS_Dlog::CloseWithAll() { return 0; }
void COS_Dlog::WAPListRowAdded(int32, intptr_t, COS_TreeListNode*) {}
void COS_Dlog::WAPFillCellPopup(int32, intptr_t, COS_TreeListNode*, int32) {}
int16 COS_Dlog::WAPCellTextEdited(int32, intptr_t, COS_TreeListNode*, int32, CWString&) { return 1; }
int16 COS_Dlog::WAPCellPopupChosen(int32, intptr_t, COS_TreeListNode*, int32, intptr_t*) { return 1; }
int32 COS_Dlog::WAPListQuery(int32, COS_DlogItem_Uni*, COS_DlogItem_Uni*, COS_TreeListNode*,
                             COS_TreeListNode*, int32, void*, void*) {
  return 0;
}
int32 COS_Dlog::WAPListSelect(int32, COS_TreeListNode*, int32, int32, int32) { return -1; }
void COS_Dlog::WAPCellState(int32, COS_TreeListNode*, int32, int32*) {}
void COS_Dlog::WAPGetMinMaxSize(int32&, int32&, int32&, int32&) {}
int16 COS_Dlog::WAPCompareRows(int32, COS_TreeListNode*, COS_TreeListNode*, int32) { return 0; }

void COS_Dlog::DlogResized(int32 fWidthDelta, int32 fHeightDelta, int32 fWidth, int32 fHeight) {
  // A page has to follow the size of its host even when its own description allows no growth.
  if (!IsResizable() && !(mOpenFlags & kDlogChildPage)) return;
  mItems.Rewind();
  while (CB_LLItem* it = mItems.Next())
    static_cast<COS_DlogItem_Uni*>(it)->FollowResize(fWidthDelta, fHeightDelta, fWidth, fHeight);
}

// COS_DlogOwner

void COS_Dlog::DlogDetach(int32) {
  if (mClosing || !mWindow) return;
  ZFK_Log(kLogMethodEntry, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_Dlog::DlogDetach", "");
  // WAPCloseRequest runs first and its answer becomes the result WAPClosed receives, so a refusal
  // shows up there as kCloseRefused (3).
  WAPClosed(WAPCloseRequest());   // a refusal cannot stop a detach
  mWindow->DestroyWindow(0);
  ZFK_Log(kLogMethodLeave, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_Dlog::DlogDetach", "");
}

int16 COS_Dlog::DlogResize(int32, int32) { return errNotImplemented; }

void COS_Dlog::DlogRedraw() {
  mItems.Rewind();
  while (CB_LLItem* it = mItems.Next()) static_cast<COS_DlogItem_Uni*>(it)->Redraw();
  if (mWindow) mWindow->Redraw();
}

int32 COS_Dlog::GetDlogFlags() {
  int32 v = 0;
  if (mDlogRes) mDlogRes->GetDlogLong(kDlogPropStyle, v);
  return v;
}

int16 COS_Dlog::IsResizable() {
  if (!mDlogRes) return 0;
  int32 v = 0;
  mDlogRes->GetDlogLong(kDlogPropWidthGrows, v);
  // The height is looked up when the width does not grow; growth in either direction is enough to
  // make the dialog resizable.
  if (v == 0) mDlogRes->GetDlogLong(kDlogPropHeightGrows, v);
  return v != 0 ? 1 : 0;
}

void COS_Dlog::GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) {
  int32 w = 0, h = 0, wg = 0, mw = 0, hg = 0, mh = 0;
  if (mDlogRes) {
    mDlogRes->GetDlogLong(kDlogPropWidth, w);
    mDlogRes->GetDlogLong(kDlogPropHeight, h);
    mDlogRes->GetDlogLong(kDlogPropWidthGrows, wg);
    mDlogRes->GetDlogLong(kDlogPropMaxWidth, mw);
    mDlogRes->GetDlogLong(kDlogPropHeightGrows, hg);
    mDlogRes->GetDlogLong(kDlogPropMaxHeight, mh);
  }
  if (fWidth) *fWidth = w;
  if (fHeight) *fHeight = h;
  // Without growth in a direction the maximum is the designed size, whatever maximum the
  // description holds. A width of 300 with a maximum of 500 gives 500 when the width grows and 300
  // when it does not.
  if (fMaxWidth) *fMaxWidth = wg ? mw : w;
  if (fMaxHeight) *fMaxHeight = hg ? mh : h;
}

const char* COS_Dlog::GetTitle() {
  if (!mDlogRes) return nullptr;
  // The text is kept in mTitle so that the returned pointer outlives the call; the next GetTitle
  // overwrites it.
  mDlogRes->GetDlogTitle(mTitle, 1);
  return mTitle.Get();
}

void COS_Dlog::DlogRefresh() {
  // Bit 0 of mNoNotify mutes the refresh. The busy count stops recursion: a WAPUpdateEnabling that
  // changes items and so asks for another refresh gets none.
  if ((mNoNotify & 1) || mBusy > 0) return;
  mBusy++;
  if (mInitDone == 1) WAPUpdateEnabling();
  mBusy--;
}

void COS_Dlog::DlogNotify(int32 fKind, int32 fA, int32 fB) {
  // Bit 1 of mNoNotify mutes change messages separately from refreshes. mBusy is shared with
  // DlogRefresh, so changes made inside WAPUpdateEnabling or WAPChanged are not reported either.
  if ((mNoNotify & 2) || mBusy > 0) return;
  mBusy++;
  // Until mInitDone is 1 the values are still being loaded, and those changes are not passed to
  // the controller.
  if (mInitDone == 1) WAPChanged(fKind, fA, fB);
  mBusy--;
}

// Engine entry points

int16 COS_Dlog::Open(int32 fResID, int32 fOpenFlags, COS_DlogItem_Uni* fParentItem) {
  if (!mWindow) return errPointerNULL;
  int16 err = mWindow->Open(fResID, fOpenFlags, fParentItem);
  // A modal dialog has ended here and this object is gone: touch nothing of it.
  if (err != 0) ZFK_TraceErrCode(err, __FILE__, __LINE__);
  return err;
}

int16 COS_Dlog::Close() {
  // From the request on, the raised count mutes refreshes, change messages and timer work, so
  // these hooks do not run on a dialog that is going down.
  mBusy++;
  // Inside an event the window must survive until the handlers have returned, so the wish is just
  // recorded. The 0 returned here means accepted, not closed; RunEvent carries it out.
  if (mEventKind != 0) {
    mCloseDeferred = 1;
    return 0;
  }
  // A page closes the dialog it is a page of.
  COS_Dlog* d = this;
  while (d->mFather && (d->mOpenFlags & kDlogChildPage)) d = d->mFather;
  // d is now the nearest dialog up the chain that is not a child page. A dialog with a father but
  // without kDlogChildPage stops at itself and leaves the father open.
  return d->mWindow ? d->mWindow->Close() : int16(errPointerNULL);
}

int16 COS_Dlog::CloseOK() {
  // The hook runs before the close is started, while items and window can still be read. On a page
  // it is the page's own hook that runs, although Close then goes to the dialog around it.
  WAPClosed(1);
  return Close();
}

int16 COS_Dlog::CloseCancel() {
  WAPClosed(0);
  return Close();
}

template <class F> void COS_Dlog::RunEvent(int32 fKind, F fWork) {
  // The event counts as a call into the dialog, so a window destroyed meanwhile takes its
  // controller along only when the outermost call has returned.
  COS_DlogCall call(this);
  int32 savedKind = mEventKind;
  mEventKind = fKind;
  mEventDepth++;
  fWork();
  // With an item hit raised inside a timer event the depth is 2 in the inner call, which leaves
  // the flag alone; the outer call, at depth 1, does the closing.
  if (mCloseDeferred && mEventDepth == 1) {
    mCloseDeferred = 0;
    // Close would see a running event and defer itself again if the kind were still set.
    mEventKind = 0;
    Close();
  }
  // Members are still written after Close, which relies on the call guard at the top keeping this
  // object until RunEvent returns.
  mEventDepth--;
  mEventKind = savedKind;
}

int16 COS_Dlog::ItemHit(int32 fItemID, int32 fValue) {
  RunEvent(kDlogEventItemHit, [&] {
    // A copy, because each item gets its address and may change it for the items after it and for
    // WAPItemHit, which sees the final value.
    int32 value = fValue;
    mItems.Rewind();
    while (CB_LLItem* it = mItems.Next()) static_cast<COS_DlogItem_Uni*>(it)->ItemHit(fItemID, &value);
    WAPItemHit(fItemID, value);
  });
  return 0;
}

void COS_Dlog::Timer(int32 fTimerID) {
  RunEvent(kDlogEventTimer, [&] {
    // A tick that falls into a refresh, a change message or a requested close is dropped, not
    // queued.
    if (mBusy != 0) return;
    WAPTimer(fTimerID);
    // Refreshing after WAPTimer lets the enabling reflect what the tick changed; the change
    // message comes last.
    DlogRefresh();
    DlogNotify(kDlogChangeTimer, fTimerID, 0);
  });
}

void COS_Dlog::ReceiveParams(int32 fCode, int32 fValue, COS_Dlog_Paras* fParams) {
  RunEvent(kDlogEventParams, [&] {
    if (fCode != kDlogMsgIgnored) DlogMessage(fCode, fValue, fParams);
  });
}

void COS_Dlog::LoadItemValues() {
  mItems.Rewind();
  while (CB_LLItem* it = mItems.Next()) static_cast<COS_DlogItem_Uni*>(it)->LoadContents();
  if (mDlogRes && mWindow) {
    CString title;
    mDlogRes->GetDlogTitle(title, 1);
    mWindow->SetTitle(title.Get());
  }
  // Runs after the contents and the title are set, so the controller can replace both.
  WAPInitialize();
  // A count left above zero would keep DlogRefresh, DlogNotify and Timer silent in the opened
  // dialog.
  if (mBusy > 0) mBusy = 0;
}

void COS_Dlog::InitItems() {
  mItems.Rewind();
  while (CB_LLItem* it = mItems.Next()) static_cast<COS_DlogItem_Uni*>(it)->LoadInitialValue();
  WAPFillItems();
  // Comes after WAPFillItems so that values the controller fills in belong to the remembered state
  // and AnyItemChanged does not count them as edits.
  RememberAllValues();
}

int16 COS_Dlog::AddItem(COS_DlogItem_Uni* fItem) {
  fItem->AppendTo(&mItems);
  return 0;
}

COS_DlogItem_Uni* COS_Dlog::FindItem(int32 fItemID) {
  // Walks from node to node instead of using Rewind and Next, so a lookup made by a hook during
  // such a walk does not move the list's cursor. With duplicate IDs the item added first wins.
  for (CB_LLItem* it = mItems.GetFirst(); it; it = it->GetNext()) {
    COS_DlogItem_Uni* item = static_cast<COS_DlogItem_Uni*>(it);
    if (item->GetItemID() == fItemID) return item;
  }
  return nullptr;
}

COS_DlogItem_Uni* COS_Dlog::FindListItem(int32 fItemID) {
  COS_DlogItem_Uni* item = FindItem(fItemID);
  // Null stands for an unknown ID as well as for an item of another type.
  return item && item->GetType() == kItemList ? item : nullptr;
}

COS_DlogItem_Uni* COS_Dlog::FindTreeListItem(int32 fItemID) {
  COS_DlogItem_Uni* item = FindItem(fItemID);
  return item && item->GetType() == kItemTreeList ? item : nullptr;
}

int16 COS_Dlog::AnyItemChanged() {
  for (CB_LLItem* it = mItems.GetFirst(); it; it = it->GetNext())
    if (static_cast<COS_DlogItem_Uni*>(it)->ValueChanged()) return 1;
  return 0;
}

void COS_Dlog::RememberAllValues() {
  for (CB_LLItem* it = mItems.GetFirst(); it; it = it->GetNext()) static_cast<COS_DlogItem_Uni*>(it)->RememberValue();
}

int16 COS_Dlog::StartTimer(int32 fPeriod, int32 fTimerID) {
  if (!mWindow) return 0;
  int16 id = mWindow->StartTimer(fPeriod, fTimerID);
  // Reports the ID the window object gave back, which the caller also needs for StopTimer, not the
  // one asked for.
  DlogNotify(kDlogChangeTimerStarted, id, 0);
  return id;
}

void COS_Dlog::StopTimer(int16& fTimerID) {
  if (!mWindow) return;
  mWindow->StopTimer(fTimerID);
  DlogNotify(kDlogChangeTimerStopped, fTimerID, 0);
}

int16 COS_Dlog::ShowWindow() { return mWindow ? mWindow->Show() : int16(errPointerNULL); }
int16 COS_Dlog::HideWindow() { return mWindow ? mWindow->Hide() : int16(errPointerNULL); }
int16 COS_Dlog::RedrawWindow() { return mWindow ? mWindow->Redraw() : int16(errPointerNULL); }
// The vertical value comes first, as does the height in ResizeWindow; the Windows calls take them
// the other way round.
int16 COS_Dlog::MoveWindow(int32 fTop, int32 fLeft) { return mWindow ? mWindow->MoveTo(fTop, fLeft) : int16(errPointerNULL); }
int32 COS_Dlog::GetWindowWidth() { return mWindow ? mWindow->GetWidth() : 0; }
int32 COS_Dlog::GetWindowHeight() { return mWindow ? mWindow->GetHeight() : 0; }
int16 COS_Dlog::ResizeWindow(int32 fHeight, int32 fWidth) { return mWindow ? mWindow->Resize(fHeight, fWidth) : int16(errPointerNULL); }
int16 COS_Dlog::SetTitle(const char* fTitle) { return mWindow ? mWindow->SetTitle(fTitle) : int16(errPointerNULL); }
int16 COS_Dlog::SetTitleString(CString& fTitle) { return SetTitle(fTitle.Get()); }
int16 COS_Dlog::SetTitleW(CWString& fTitle) { return mWindow ? mWindow->SetTitleW(fTitle) : int16(errPointerNULL); }
int16 COS_Dlog::GetWindowTitle(CString& fTitle) { return mWindow ? mWindow->GetTitle(fTitle) : int16(errPointerNULL); }
HWND* COS_Dlog::GetWindowRef() { return mWindow ? mWindow->GetHwndRef() : nullptr; }
HWND COS_Dlog::GetHwnd() const { return mWindow ? mWindow->GetHwnd() : nullptr; }

int16 COS_Dlog::LoadXDLGResource(int32 fResID) {
  // Pointers handed out by GetDlogRes end here. If the new object cannot be made, mDlogRes is null
  // and the size and flag getters answer 0.
  delete mDlogRes;
  mDlogRes = new (std::nothrow) COS_DlogRes();
  if (!mDlogRes) return errPointerNULL;
  return mDlogRes->LoadFromResource(fResID);
}

int16 COS_Dlog::LoadDescriptionFromFile(int32 fResID) {
  delete mDlogRes;
  mDlogRes = new (std::nothrow) COS_DlogRes();
  if (!mDlogRes) return errPointerNULL;
  return mDlogRes->LoadFromFile(fResID);
}

int16 COS_Dlog::LoadDescriptionFromParams(CB_LLArray* fTree) {
  delete mDlogRes;
  // Cleared at once because a null fTree returns before a new object is assigned, and the
  // destructor would otherwise delete the old one again.
  mDlogRes = nullptr;
  if (!fTree) return errPointerNULL;
  mDlogRes = new (std::nothrow) COS_DlogRes(*fTree);
  if (!mDlogRes) return errPointerNULL;
  // The failed object stays in mDlogRes and is freed by the next load or by the destructor.
  if (mDlogRes->mConstructFailed) return errConstructFailed;
  return 0;
}
