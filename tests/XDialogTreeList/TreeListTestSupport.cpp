/*
 * Builds tree-list dialogs from descriptions and gives tests ways to drive and read them. A test
 * describes its lists with AddTreeList and passes the description to OpenTreeDialog, which
 * installs a factory so that the dialog gets a TreeDlog controller. That controller records the
 * hook calls it receives and answers them from fields the test can change at any time. The
 * remaining helpers fill rows, read back the shown ones, and send mouse messages at computed cell
 * positions.
 */
#include "TreeListTestSupport.h"
#include "UOS_DlogColumns.h"
#include <sstream>

void AddTreeList(TestDescription& fDescription, int32 fID, const RECT& fRect, const std::vector<TestColumn>& fColumns,
                 int32 fFlags2) {
  // Item takes the edges as top, left, bottom, right, while a RECT is written left, top, right,
  // bottom, so the fields are passed by name.
  CB_LLArray* props = fDescription.Item(fID, kItemTreeList, fRect.top, fRect.left, fRect.bottom, fRect.right, 0, fFlags2);
  CB_LLArray* columns = props->AddCB_LLArray(kItemPropValue, 0);
  for (const TestColumn& column : fColumns) {
    CB_LLArray* c = columns->AddCB_LLArray(kItemPropExtra, 0);
    TestDescription::Text(c, kItemPropText, column.title, column.title);
    c->AddInt32(kItemPropValue, column.percent);
    c->AddInt32(kItemPropExtra, column.flags);
    c->AddInt32(kColumnKeyCellKind, column.kind);
  }
}

void TreeDlog::WAPFillCellPopup(int32 fListID, intptr_t, COS_TreeListNode*, int32) {
  auto* list = static_cast<COS_DlogItem_Uni_TreeList*>(FindTreeListItem(fListID));
  for (auto& entry : popupEntries) {
    CString text(entry.first.c_str());
    list->AddPopupEntry(text, entry.second);
  }
}

// The text is recorded before onEdit runs, and editAnswer is read after it, so a test's action can
// look at the edit and still change the answer.
int16 TreeDlog::WAPCellTextEdited(int32, intptr_t, COS_TreeListNode*, int32, CWString& fText) {
  edits.push_back(fText.GetUTF8());
  if (onEdit) onEdit(this);
  return editAnswer;
}

int16 TreeDlog::WAPCellPopupChosen(int32, intptr_t fOld, COS_TreeListNode*, int32, intptr_t* fChosen) {
  chosen.emplace_back(fOld, *fChosen);
  return 1;
}

int32 TreeDlog::WAPListQuery(int32 fKind, COS_DlogItem_Uni*, COS_DlogItem_Uni*, COS_TreeListNode*, COS_TreeListNode*,
                             int32, void* fP1, void* fP2) {
  queries.push_back(fKind);
  // The action runs before any answer field is read, so it can set the answer to the very query it
  // is called for.
  if (onQuery) onQuery(this, fKind);
  // For this kind the pointers lead to an int32 and a COS_TreeListDragText. The permission travels
  // through fP1, and the return value stays 0.
  if (fKind == kQueryMayDrag) {
    *static_cast<int32*>(fP1) = dragAllowed;
    *static_cast<COS_TreeListDragText*>(fP2) = dragText;
  }
  if (fKind == kQueryChecked) return checkAnswer;
  return fKind == kQueryDropped ? dropAnswer : 0;
}

int32 TreeDlog::WAPListSelect(int32, COS_TreeListNode* fRow, int32 fColumn, int32 fDoubleClick, int32) {
  selections.push_back({fRow, fColumn, fDoubleClick});
  return 0;
}

int16 TreeDlog::WAPCompareRows(int32, COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) {
  return compare ? compare(fA, fB, fColumn) : int16(0);
}

TreeDlog* OpenTreeDialog(TestDescription& fDescription, int32 fResID) {
  // The factory stays installed after the return. It makes a TreeDlog only for IDs 9000 to 9099,
  // so fResID must lie in that range for the cast below to be right.
  TestApp().mMakeDialog = [](COS_Dlog* fFather, int32 fFlags, int32 fID, COS_Dlog_Paras* fParams) -> COS_Dlog* {
    if (fID < 9000 || fID > 9099) return nullptr;
    return new TreeDlog(fID, fFlags, fParams, fFather);
  };
  COS_Dlog* dlog = TestApp().GetDlogMgr().OpenDlog(kDlogFromParam, fResID, fDescription.Tree(), nullptr);
  return static_cast<TreeDlog*>(dlog);
}

std::string ColumnTexts(COS_DlogItem_Uni_TreeList* fList, int32 fColumn) {
  std::string all;
  for (int32 i = 0; i < fList->GetRowCount(); ++i) {
    CString text;
    fList->GetCellText(text, fList->RowAt(i), fColumn);
    // The test is on the row index and not on the text so far, so an empty first cell still shows:
    // "" and "b" give " b".
    if (i) all += " ";
    all += text.Get();
  }
  return all;
}

std::vector<intptr_t> RowDatas(COS_DlogItem_Uni_TreeList* fList) {
  std::vector<intptr_t> datas;
  for (int32 i = 0; i < fList->GetRowCount(); ++i) datas.push_back(fList->GetRowData(fList->RowAt(i)));
  return datas;
}

COS_TreeListNode* AddTextRow(COS_DlogItem_Uni_TreeList* fList, COS_TreeListNode* fParent, const char* fCells,
                             intptr_t fData, int16 fNode, int32 fPosition) {
  COS_TreeListNode* row = fList->AddRow(fParent, fPosition, fNode, nullptr);
  std::stringstream cells(fCells);
  std::string cell;
  // Two tabs in a row leave a cell empty: "p\t\tkp" sets column 0 to "p", column 1 to "" and
  // column 2 to "kp". Columns beyond the last piece are not touched.
  for (int32 c = 0; std::getline(cells, cell, '\t'); ++c) fList->SetCellText(cell.c_str(), row, c, 0);
  fList->SetRowData(row, fData);
  return row;
}

void ClickAt(COS_DlogItem_W2K_TreeList* fList, POINT fPoint) {
  HWND w = fList->GetWindow();
  LPARAM at = MAKELPARAM(fPoint.x, fPoint.y);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(w, WM_LBUTTONUP, 0, at);
}

POINT CellPoint(COS_DlogItem_W2K_TreeList* fList, COS_TreeListNode* fRow, int32 fColumn, int32 fFromLeft) {
  // LVM_GETSUBITEMRECT reads its input from the rectangle itself: the wanted part in left and the
  // column in top.
  RECT r = {LVIR_BOUNDS, fColumn, 0, 0};
  SendMessageW(fList->GetWindow(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(fList->ViewIndexOf(fRow)),
               reinterpret_cast<LPARAM>(&r));
  // For column 0 the list window returns the bounds of the whole row. With widths 50 and 30 the
  // middle would come out at 40 instead of 25, so the right edge is taken from where column 1
  // begins.
  if (fColumn == 0 && fList->GetColumnCount() > 1) {
    RECT next = {LVIR_BOUNDS, 1, 0, 0};
    SendMessageW(fList->GetWindow(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(fList->ViewIndexOf(fRow)),
                 reinterpret_cast<LPARAM>(&next));
    r.right = next.left;
  }
  POINT p = {fFromLeft >= 0 ? r.left + fFromLeft : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return p;
}

bool PumpUntil(std::function<bool()> fCondition, int32 fTimeoutMs) {
  DWORD end = GetTickCount() + static_cast<DWORD>(fTimeoutMs);
  while (!fCondition()) {
    // The signed difference survives the wrap of the tick counter: with end at 0x10 and the clock
    // at 0xFFFFFFF0, 32 ms remain. The condition is asked once more at the end, so a change during
    // the last pump still counts.
    if (static_cast<int32>(end - GetTickCount()) <= 0) return fCondition();
    UIPump(20);
  }
  return true;
}
