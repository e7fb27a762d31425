/*
 * Each call becomes one or two tree-view messages, and the control itself holds the items, their
 * texts and their data, so nothing is copied here. Callers see an item's handle as an integer,
 * ZFK_TreeItem, with 0 for no item, and Handle turns it back for the messages. Item structures
 * start zeroed, and the mask names the fields a message reads or writes.
 */
#include "UOS_DlogItem_W2K_Tree.h"
#include <commctrl.h>
#include "UString.h"

namespace {
// Longest text GetItemText hands back, in bytes without the ending zero.
const int32 kTextLimit = 255;
HTREEITEM Handle(ZFK_TreeItem fItem) { return reinterpret_cast<HTREEITEM>(fItem); }
}  // namespace

int16 COS_DlogItem_W2K_Tree::Create(const char* fText, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                    int32 fHeight) {
  DWORD style = WS_BORDER | WS_VSCROLL | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                TVS_SHOWSELALWAYS;
  return CreateControl(0, WC_TREEVIEWA, fText, style, fTop, fLeft, fWidth, fHeight);
}

ZFK_TreeItem COS_DlogItem_W2K_Tree::InsertItem(const char* fText, ZFK_TreeItem fParent, int32 fImage) {
  TVINSERTSTRUCTA insert = {};
  // Parent 0 makes a top-level item; either way the new item goes last among its siblings.
  insert.hParent = fParent ? Handle(fParent) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<char*>(fText ? fText : "");
  // -1 means no image. Other numbers are stored one higher, so image 0 becomes index 1 of the
  // image list.
  if (fImage != -1) {
    insert.item.mask |= TVIF_IMAGE;
    insert.item.iImage = fImage + 1;
  }
  return static_cast<ZFK_TreeItem>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

int32 COS_DlogItem_W2K_Tree::GetItemData(ZFK_TreeItem fItem) {
  TVITEMA item = {};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = Handle(fItem);
  // A failed read gives 0, the same as an item whose data is 0.
  if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<int32>(item.lParam);
}

void COS_DlogItem_W2K_Tree::SetItemData(ZFK_TreeItem fItem, int32 fValue) {
  TVITEMA item = {};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = Handle(fItem);
  item.lParam = fValue;
  SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void COS_DlogItem_W2K_Tree::GetItemText(ZFK_TreeItem fItem, CString& fText) {
  char buffer[kTextLimit + 1] = {0};
  TVITEMA item = {};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = Handle(fItem);
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) buffer[0] = 0;
  // The last byte is set so that Assign finds an end even when the text fills all 256 bytes.
  buffer[kTextLimit] = 0;
  fText.Assign(buffer);
}

void COS_DlogItem_W2K_Tree::SetItemText(ZFK_TreeItem fItem, const char* fText) {
  TVITEMA item = {};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = Handle(fItem);
  item.pszText = const_cast<char*>(fText ? fText : "");
  SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Deleting TVI_ROOT removes every item in the tree.
void COS_DlogItem_W2K_Tree::DeleteAllItems() { SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

int32 COS_DlogItem_W2K_Tree::DeleteItem(ZFK_TreeItem fItem) {
  // -1 stands for the selected item; when nothing is selected, the call ends with 0 and no message
  // is sent.
  if (fItem == -1) fItem = GetSelectedItem();
  if (!fItem) return 0;
  return static_cast<int32>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Handle(fItem))));
}

ZFK_TreeItem COS_DlogItem_W2K_Tree::GetSelectedItem() {
  return static_cast<ZFK_TreeItem>(SendMessage(TVM_GETNEXTITEM, TVGN_CARET, 0));
}

int32 COS_DlogItem_W2K_Tree::SelectItem(ZFK_TreeItem fItem, int16 fScroll) {
  // Item 0 leaves the tree with no selection.
  int32 result = static_cast<int32>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Handle(fItem))));
  if (fScroll) SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(Handle(fItem)));
  return result;
}

ZFK_TreeItem COS_DlogItem_W2K_Tree::GetParentItem(ZFK_TreeItem fItem) {
  return static_cast<ZFK_TreeItem>(SendMessage(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(Handle(fItem))));
}
