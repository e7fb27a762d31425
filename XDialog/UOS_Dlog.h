#pragma once
// The dialog controller base. One object per open dialog: it owns the dialog description,
// the platform window object, the items and the parameter list it was opened with.
// Controllers derive from it and override the WAP hooks; the engine drives it through the
// Dlog operations and the event entry points. The virtual order below is a binary contract.
#include <windows.h>
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UB_LLList.h"
#include "UString.h"
#include "UWString.h"
#include "UOS_Dlog_Paras.h"

class COS_DlogRes;
class COS_Dlog_W2K;
class COS_DlogItem_Uni;
class COS_TreeListNode;
class CB_LLArray;

// Open flags of a dialog.
enum {
  kDlogFromResource = 0x2,
  kDlogFromFile = 0x8,
  kDlogFromParamShowAll = 0x10,
  kDlogMdiChild = 0x20,
  kDlogModal = 0x40,
  kDlogFromParam = 0x80,
  kDlogChildPage = 0x100,
  kDlogHostPanel = 0x400,
  kDlogFromFileNoMenu = 0x800,
  kDlogPanelWindowParam = 0x1000,
  kDlogSmallFont = 0x4000
};

// The answer of WAPCloseRequest that keeps the dialog open.
enum { kCloseRefused = 3 };

// The call a dialog is in while an event runs (mEventKind; 0: none).
enum { kDlogEventItemHit = 1, kDlogEventTimer = 3, kDlogEventParams = 4 };

// What WAPChanged is told of: the values loaded at opening, an item's value, a timer's tick,
// start and stop, a tab page shown.
enum {
  kDlogChangeOpened = 0,
  kDlogChangeValue = 1,
  kDlogChangeTimer = 3,
  kDlogChangeTimerStarted = 4,
  kDlogChangeTimerStopped = 5,
  kDlogChangePageShown = 6
};

// A parameter message ReceiveParams hands to nobody.
enum { kDlogMsgIgnored = 9 };

// What a dialog shown in a host panel offers the host. Slot order is a binary contract.
class COS_DlogOwner {
public:
  virtual void DlogDetach(int32 fReason) = 0;
  virtual int16 DlogResize(int32 fWidth, int32 fHeight) = 0;  // nothing calls it
  virtual void DlogRedraw() = 0;
  virtual int32 GetResID() = 0;
  virtual int32 GetDlogFlags() = 0;
  virtual int16 IsResizable() = 0;
  virtual int32 GetOpenFlags() = 0;
  virtual void DlogRefresh() = 0;
  virtual void GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) = 0;
  virtual const char* GetTitle() = 0;
  virtual void DlogNotify(int32 fKind, int32 fA, int32 fB) = 0;
  virtual int32 DlogReserved() = 0;
};

class COS_Dlog : public CB_LLItem, public COS_DlogOwner, public virtual CZFKObject {
  friend class COS_Dlog_W2K;
  friend class COS_DlogItem_Uni;
public:
  COS_Dlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fDlogParam, COS_Dlog* fFather);
  virtual ~COS_Dlog();

  // Hooks (defaults do nothing unless noted).
  virtual void DlogMessage(int32 fCode, int32 fValue, COS_Dlog_Paras* fParams);
  virtual void WAPInitialize();
  virtual void WAPFillItems();
  virtual void WAPStart();
  virtual void WAPItemHit(int32 fItemID, int32 fValue);
  virtual void WAPMouseMove(int32 fModifiers, int32 fVertical, int32 fHorizontal);
  virtual void WAPDoubleClick(int32 fModifiers, int32 fVertical, int32 fHorizontal);
  virtual void WAPMouseUp(int32 fModifiers, int32 fVertical, int32 fHorizontal);
  virtual void WAPMouseDown(int32 fModifiers, int32 fVertical, int32 fHorizontal);
  virtual void DlogResized(int32 fWidthDelta, int32 fHeightDelta, int32 fWidth, int32 fHeight);
  virtual void WAPUpdateEnabling();
  virtual void WAPChanged(int32 fKind, int32 fA, int32 fB);
  virtual int32 WAPCloseRequest();                       // 1; kCloseRefused keeps it open
  virtual void WAPClosed(int32 fResult);
  virtual void WAPTimer(int32 fTimerID);
  virtual void DlogDragFileW(int32 fItemID, CWString& fNames);  // calls WAPDragFileOW
  virtual void DlogDragFile(int32 fItemID, CString& fNames);    // calls WAPDragFileO
  virtual void WAPDragFileOW(int32 fItemID, CWString& fNames);
  virtual void WAPDragFileO(int32 fItemID, CString& fNames);
  virtual void DlogMenuCommand(int32 fItemID, int32 fCommand); // calls WAPMenuCommand
  virtual void WAPMenuCommand(int32 fItemID, int32 fCommand);
  virtual int16 CloseWithAll();                           // 0
  // Row data and cell values are pointer-sized: controllers keep pointers in them.
  virtual void WAPListRowAdded(int32 fListID, intptr_t fRowData, COS_TreeListNode* fRow);
  virtual void WAPFillCellPopup(int32 fListID, intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn);
  virtual int16 WAPCellTextEdited(int32 fListID, intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn,
                                  CWString& fText);      // 1
  virtual int16 WAPCellPopupChosen(int32 fListID, intptr_t fOldValue, COS_TreeListNode* fRow,
                                   int32 fColumn, intptr_t* fChosen);  // 1
  virtual int32 WAPListQuery(int32 fKind, COS_DlogItem_Uni* fList, COS_DlogItem_Uni* fList2,
                             COS_TreeListNode* fRow, COS_TreeListNode* fRow2, int32 fReserved,
                             void* fP1, void* fP2);      // 0
  virtual int32 WAPListSelect(int32 fListID, COS_TreeListNode* fRow, int32 fColumn,
                              int32 fDoubleClick, int32 fReserved);  // -1
  virtual void WAPCellState(int32 fListID, COS_TreeListNode* fRow, int32 fColumn, int32* fFlags);
  virtual void WAPGetMinMaxSize(int32& fMinHeight, int32& fMaxHeight, int32& fMinWidth, int32& fMaxWidth);
  virtual int16 WAPCompareRows(int32 fListID, COS_TreeListNode* fRowA, COS_TreeListNode* fRowB,
                               int32 fColumn);           // 0

  // COS_DlogOwner
  void DlogDetach(int32 fReason) override;
  int16 DlogResize(int32 fWidth, int32 fHeight) override;
  void DlogRedraw() override;
  int32 GetResID() override { return mResID; }
  int32 GetDlogFlags() override;
  int16 IsResizable() override;
  int32 GetOpenFlags() override { return mOpenFlags; }
  void DlogRefresh() override;
  void GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) override;
  const char* GetTitle() override;
  void DlogNotify(int32 fKind, int32 fA, int32 fB) override;
  int32 DlogReserved() override { return 0; }

  // Engine entry points.
  int16 Open(int32 fResID, int32 fOpenFlags, COS_DlogItem_Uni* fParentItem);
  int16 Close();
  int16 CloseOK();
  int16 CloseCancel();
  int16 ItemHit(int32 fItemID, int32 fValue);
  void Timer(int32 fTimerID);
  void ReceiveParams(int32 fCode, int32 fValue, COS_Dlog_Paras* fParams);
  void LoadItemValues();
  void InitItems();

  int16 AddItem(COS_DlogItem_Uni* fItem);
  COS_DlogItem_Uni* FindItem(int32 fItemID);
  COS_DlogItem_Uni* FindListItem(int32 fItemID);
  COS_DlogItem_Uni* FindTreeListItem(int32 fItemID);
  int16 AnyItemChanged();
  void RememberAllValues();
  CB_LLList& Items() { return mItems; }

  int16 StartTimer(int32 fPeriod, int32 fTimerID);
  void StopTimer(int16& fTimerID);

  int16 ShowWindow();
  int16 HideWindow();
  int16 RedrawWindow();
  int16 MoveWindow(int32 fTop, int32 fLeft);
  int32 GetWindowWidth();
  int32 GetWindowHeight();
  int16 ResizeWindow(int32 fHeight, int32 fWidth);
  int16 SetTitle(const char* fTitle);
  int16 SetTitleString(CString& fTitle);
  int16 SetTitleW(CWString& fTitle);
  int16 GetWindowTitle(CString& fTitle);
  HWND* GetWindowRef();

  int16 LoadXDLGResource(int32 fResID);
  int16 LoadDescriptionFromFile(int32 fResID);
  int16 LoadDescriptionFromParams(CB_LLArray* fTree);

  COS_DlogRes* GetDlogRes() const { return mDlogRes; }
  COS_Dlog_W2K* GetWindowObject() const { return mWindow; }
  COS_Dlog_Paras* GetParams() const { return mDlogParam; }
  HWND GetHwnd() const;
  int16 IsChanged() const { return mChanged; }
  void SetChanged(int16 fChanged) { mChanged = fChanged; }
  int16 IsInitDone() const { return mInitDone; }
  void SetInitDone(int16 fInitDone) { mInitDone = fInitDone; }
  int32 GetActivation() const { return mActivation; }
  void SetActivation(int32 fActivation) { mActivation = fActivation; }

protected:
  int32 mResID;
  int32 mOpenFlags;
  COS_Dlog_Paras* mDlogParam;
  COS_Dlog* mFather;
  COS_DlogRes* mDlogRes;
  COS_Dlog_W2K* mWindow;
  int16 mChanged;
  int32 mActivation;
  int16 mInitDone;
  int32 mBusy;
  CString mTitle;
  int32 mEventKind;
  int16 mCloseDeferred;
  int32 mEventDepth;
  int16 mClosing;
  int32 mNoNotify;

private:
  CB_LLList mItems;
  // Runs one event of the given kind; a close asked for meanwhile happens at the outermost level.
  template <class F> void RunEvent(int32 fKind, F fWork);
};
