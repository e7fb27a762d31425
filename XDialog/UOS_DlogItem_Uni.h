#pragma once
// The base of every dialog item: geometry, visibility, value change detection, loading from
// the dialog description, events, resizes, a subclassed window procedure, tooltips and file
// drops. The virtual order is a binary contract; kinds add their operations after slot 33.
#include <windows.h>
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UB_LLList.h"
#include "UOS_DropTarget.h"
#include "UOS_Handle.h"

class COS_Dlog;
class COS_Dlog_Paras;
class CB_LLArray;
class CString;

// Item flags (description key 200).
enum {
  kItemHidden = 0x1,
  kItemDisabled = 0x2,
  kItemAnchorRight = 0x8,
  kItemAnchorBottom = 0x10,
  kItemAnchorLeft = 0x20,
  kItemAnchorTop = 0x40,
  kItemDropTarget = 0x80
};

// Item type codes (description key 3).
enum {
  kItemButton = 2, kItemCheck = 3, kItemEdit = 4, kItemText = 5, kItemList = 6, kItemPicture = 7,
  kItemPopup = 8, kItemProgressBar = 9, kItemTab = 10, kItemTree = 11, kItemGroup = 12,
  kItemSelFrame = 13, kItemBrowser = 14, kItemTreeList = 15, kItemAnimation = 16, kItemVideo = 17,
  kItemSplitter = 18
};

struct COS_ItemPoint {
  int16 h;
  int16 v;
};

class COS_DlogItem_Uni : public CB_LLItem, public virtual CZFKObject {
  friend class COS_Dlog_W2K;
public:
  COS_DlogItem_Uni(COS_Dlog* fDlog, int32 fItemID);
  virtual ~COS_DlogItem_Uni();                                                        // 1

  virtual void Enable(int16 fEnable);                                                 // 2
  virtual void Show(int16 fShow);                                                     // 3
  virtual int16 IsVisible();                                                          // 4
  virtual void GetRect(RECT& fRect);                                                  // 5
  virtual void GetRectDlgUnits(RECT& fRect);                                          // 6
  virtual void MoveBy(COS_ItemPoint fBy, int16 fRepaint);                             // 7
  virtual void SetRect(RECT fRect, int16 fRepaint);                                   // 8
  virtual void Redraw();                                                              // 9
  virtual void Unnamed10();                                                           // 10
  virtual void RememberValue();                                                       // 11
  virtual int16 ValueChanged();                                                       // 12
  virtual int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
                       int32 fWidth, int32 fHeight);                                  // 13
  virtual void ItemMessage(int32 fKind, int32 fValue, COS_Dlog_Paras* fParams);       // 14
  virtual void LoadContents();                                                        // 15
  virtual void Destroy();                                                             // 16
  virtual int16 LoadInitialValue();                                                   // 17
  virtual void Unnamed18();                                                           // 18
  virtual int16 ItemHit(int32 fItemID, int32* fValue);                                // 19
  virtual void FollowResize(int32 fWidthDelta, int32 fHeightDelta, int32 fWidth, int32 fHeight); // 20
  virtual int32 CloseQuestion();                                                      // 21
  virtual int16 LoadValue(CB_LLArray* fTree, int32 fKey, int32 fDefault);             // 22
  virtual int16 LoadText(CB_LLArray* fTree, int32 fKey, const char* fDefault);        // 23
  virtual int16 LoadTextUTF8(CB_LLArray* fTree, int32 fKey, const char* fDefault);    // 24
  virtual int16 StoreValue(CB_LLArray* fTree, int32 fKey);                            // 25
  virtual int16 StoreTextUTF8(CB_LLArray* fTree, int32 fKey);                         // 26
  virtual int16 StoreLong(CB_LLArray* fTree, int32 fKey);                             // 27
  virtual int32 NaturalHeight();                                                      // 28
  // Messages carry pointers on 64-bit Windows, so wParam, lParam and results are pointer-sized.
  virtual LRESULT ParentMessage(HWND fDlogWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam); // 29
  virtual int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                              LRESULT* fResult);                                      // 30
  virtual void DragOver(int32 fX, int32 fY);                                          // 31
  virtual void DragLeave();                                                           // 32
  virtual void BeforeDrop();                                                          // 33

  HWND GetWindow();
  HWND GetDlogWindow();
  LRESULT SendMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  LRESULT SendMessageW(UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  LRESULT SendDlgItemMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  void GetClientRect(RECT& fRect);
  void SetDlogChanged();
  void Subclass();
  void AddTooltip(const char* fText);
  void RelayTooltip(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  void LoadHelpText(CString& fText);
  void RegisterDropTarget();

  COS_Dlog* GetDlog() const { return mDlog; }
  int32 GetItemID() const { return mItemID; }
  int32 GetType() const { return mType; }
  int32 GetFlags() const { return mFlags; }
  COS_DropTarget& GetDropTarget() { return mDropTarget; }

  // Makes a child control of the dialog window with the item id as control id, hidden with
  // flag 0x1, disabled with 0x2, registered for drops with 0x80; 29302 (id -1) when it fails.
  int16 CreateControl(DWORD fExStyle, const char* fClass, const char* fText, DWORD fStyle,
                      int32 fTop, int32 fLeft, int32 fWidth, int32 fHeight);
  int16 CreateControlW(DWORD fExStyle, const wchar_t* fClass, const wchar_t* fText, DWORD fStyle,
                       int32 fTop, int32 fLeft, int32 fWidth, int32 fHeight);
  int16 IsSmallFont();

protected:
  // Runs a store of the item's value into a tree: 0 when the tree took it (fStore answers 1)
  // and no memory ran out on the way (a text read without memory is not the item's text);
  // else errMemory.
  template <class Store> static int16 StoreChecked(Store fStore) {
    uint32 failures = COS_Handle::CountFailedAllocations();
    int16 stored = fStore();
    return stored && COS_Handle::CountFailedAllocations() == failures ? 0 : int16(errMemory);
  }

  HWND mHwnd;
  WNDPROC mPrevWndProc;
  COS_DropTarget mDropTarget;
  COS_Dlog* mDlog;
  int32 mItemID;
  int32 mType;
  int32 mFlags2;
  int32 mFlags;
  int16 mTooltip;

private:
  int16 FinishCreate(HWND fWindow);
  static LRESULT CALLBACK ItemWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);
};
