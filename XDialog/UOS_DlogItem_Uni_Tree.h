#pragma once
// The tree view item's operations (item type 11): a plain hierarchy of texts, each with a
// 32-bit value the controller owns, addressed by the control's item handles (0: none). The
// control holds everything; the defaults do nothing and answer 0.
#include "UOS_DlogItem_Uni.h"

class CString;

typedef intptr_t ZFK_TreeItem;   // the control's item handle; pointer-sized on 64-bit Windows

class COS_DlogItem_Uni_Tree : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Tree(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}

  // Appended as the parent's last child (parent 0: a root item); image -1: none.
  virtual ZFK_TreeItem InsertItem(const char*, ZFK_TreeItem, int32) { return 0; }          // 34
  virtual int32 GetItemData(ZFK_TreeItem) { return 0; }                                   // 35
  virtual void SetItemData(ZFK_TreeItem, int32) {}                                        // 36
  virtual void GetItemText(ZFK_TreeItem, CString&) {}                                     // 37: at most 255
  virtual void SetItemText(ZFK_TreeItem, const char*) {}                                  // 38
  virtual void DeleteAllItems() {}                                                        // 39
  virtual int32 DeleteItem(ZFK_TreeItem) { return 0; }                                    // 40: -1 the selected
  virtual ZFK_TreeItem GetSelectedItem() { return 0; }                                    // 41
  virtual int32 SelectItem(ZFK_TreeItem, int16) { return 0; }                             // 42
  virtual ZFK_TreeItem GetParentItem(ZFK_TreeItem) { return 0; }                          // 43
};
