#pragma once
// The tab item on Win32: a tab control whose tabs carry the pages' titles, or (flags2 bit 0)
// a page stack, a plain frame that shows one page at a time chosen by the controller. The
// page dialogs belong to the dialog manager; the item keeps pointers to them until its
// dialog's window goes (Destroy), when the pages go with it.
#include <vector>
#include "UOS_DlogItem_Uni_Tab.h"

class COS_DlogItem_W2K_Tab : public COS_DlogItem_Uni_Tab {
public:
  COS_DlogItem_W2K_Tab(COS_Dlog* fDlog, int32 fItemID);

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void LoadContents() override;
  int16 LoadInitialValue() override;
  void Destroy() override;
  void RememberValue() override;
  int16 ValueChanged() override;
  LRESULT ParentMessage(HWND fDlogWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) override;
  void SetRect(RECT fRect, int16 fRepaint) override;

  COS_Dlog* AddPage(int32 fPageResID, int32 fOpenFlags) override;
  int32 GetPageCount() override;
  int32 SelectPage(int32 fIndex) override;
  int32 GetCurrentPage() override;
  COS_Dlog* GetPage(int32 fIndex) override;

  COS_Dlog* GetLastAdded() const { return mLastAdded; }

private:
  void HidePage(int32 fIndex);
  void ShowPage(int32 fIndex);
  // The rectangle of a page inside the tab control (below the tab row).
  RECT PageRectInTabs();

  int16 mPageStack;
  std::vector<COS_Dlog*> mPages;   // in tab-control mode also the tabs' item parameters
  int32 mCurrent;
  int32 mPrevious;
  int32 mNextPageWindowID;
  COS_Dlog* mLastAdded;
  int16 mHostPanel;
};
