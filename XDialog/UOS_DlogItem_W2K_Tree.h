#pragma once
// The tree view item on the Win32 tree-view control. Clicks and double clicks reach the
// controller as item hits of the item (the double-click flag set for a double click).
#include "UOS_DlogItem_Uni_Tree.h"

class COS_DlogItem_W2K_Tree : public COS_DlogItem_Uni_Tree {
public:
  COS_DlogItem_W2K_Tree(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Tree(fDlog, fItemID) {}

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;

  ZFK_TreeItem InsertItem(const char* fText, ZFK_TreeItem fParent, int32 fImage) override;
  int32 GetItemData(ZFK_TreeItem fItem) override;
  void SetItemData(ZFK_TreeItem fItem, int32 fValue) override;
  void GetItemText(ZFK_TreeItem fItem, CString& fText) override;
  void SetItemText(ZFK_TreeItem fItem, const char* fText) override;
  void DeleteAllItems() override;
  int32 DeleteItem(ZFK_TreeItem fItem) override;
  ZFK_TreeItem GetSelectedItem() override;
  int32 SelectItem(ZFK_TreeItem fItem, int16 fScroll) override;
  ZFK_TreeItem GetParentItem(ZFK_TreeItem fItem) override;
};
