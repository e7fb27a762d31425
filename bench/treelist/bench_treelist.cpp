// The tree list at size: 10^4 parent rows of 3 children each are filled in, all nodes closed
// and opened again, the rows sorted by two columns and scrolled through from top to bottom.
// Beside each figure: the same fill and scroll on a plain report list (the bare control, no
// drawing of ours). Sizes 2500 and 10^4 parents show whether a step grows faster than the rows.
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <string>
#include <vector>
#include "BenchClock.h"
#include "UITestKit.h"
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_DlogItem_W2K_TreeList.h"
#include "UOS_DlogColumns.h"
#include "UB_LLArray.h"

// Measures a tree list against a bare list view by driving both in one process and printing their
// times side by side. For each size, a dialog is opened from a description built in memory, its
// tree list is filled, toggled, sorted and scrolled, and a plain list is then created in the same
// dialog for the reference figures. Both lists take their texts from one generator and are
// scrolled by one routine, so the ratios compare like with like. The dialog factory has to be
// installed before the first size runs, because the sort's compare callback lives in the dialog
// class.
int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {

const int kColumns = 4;

// Sorts by the number in the column's text (the controller's usual answer: a before b).
class BenchDlog : public COS_Dlog {
public:
  using COS_Dlog::COS_Dlog;
  // Returns 1 only when A's number is strictly smaller; equal numbers give 0 in either order. With
  // texts 5831 and 7919 the answer is 1, and with the two swapped it is 0. The texts are compared
  // through atol, so 900 comes before 5831, which a string comparison would reverse.
  int16 WAPCompareRows(int32 fListID, COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) override {
    auto* list = static_cast<COS_DlogItem_Uni_TreeList*>(FindTreeListItem(fListID));
    CString a, b;
    list->GetCellText(a, fA, fColumn);
    list->GetCellText(b, fB, fColumn);
    return atol(a.Get()) < atol(b.Get()) ? 1 : 0;
  }
};

CB_LLArray* Description() {
  CB_LLArray* tree = new CB_LLArray;
  CB_LLArray* props = tree->AddCB_LLArray(kDlogKeyProps, 0);
  props->AddInt32(kDlogPropWidth, 640);
  props->AddInt32(kDlogPropHeight, 480);
  // The ID 1 given to this item is the one Run passes to FindTreeListItem, so the two must change
  // together.
  CB_LLArray* item = tree->AddCB_LLArray(kDlogKeyItem, 0);
  int32 keys[][2] = {{kItemKeyID, 1}, {kItemKeyType, kItemTreeList}, {kItemKeyTop, 10}, {kItemKeyLeft, 10},
                     {kItemKeyBottom, 470}, {kItemKeyRight, 630}, {kItemKeyFlags, 0}, {kItemKeyFlags2, 0}};
  for (auto& k : keys) item->AddInt32(k[0], k[1]);
  CB_LLArray* columns = item->AddCB_LLArray(kItemKeyProps, 0)->AddCB_LLArray(kItemPropValue, 0);
  // One kind per column, in column order. Column 1 is the check column, which is why Run gives it
  // a cell value instead of a text.
  int32 kinds[kColumns] = {kCellTree, kCellCheck, kCellText, kCellText};
  for (int32 c = 0; c < kColumns; ++c) {
    CB_LLArray* column = columns->AddCB_LLArray(kItemPropExtra, 0);
    column->AddCB_LLArray(kItemPropText, 0)->AddCString(1, "Column");
    column->AddInt32(kItemPropValue, 25);
    column->AddInt32(kItemPropExtra, 2);
    column->AddInt32(kColumnKeyCellKind, kinds[c]);
  }
  return tree;
}

// The multiplication and remainder scatter the numbers so that the fill order is not already
// sorted: in column 2, row 1 gives 7919 and row 2 gives 15838 % 10007 = 5831.
std::wstring Cell(int row, int column) {
  wchar_t text[64];
  swprintf(text, 64, column == 0 ? L"Picture %d.tif" : L"%d", column == 2 ? (row * 7919) % 10007 : (row * 104729) % 1009);
  return text;
}

// Scrolls from the top to the bottom in 200 even steps, each painted at once; seconds. (Paging
// through all the rows would time the display more than the list.)
double ScrollThrough(HWND fList) {
  SendMessageW(fList, LVM_ENSUREVISIBLE, 0, FALSE);
  UpdateWindow(fList);
  // LVM_GETITEMRECT reads the wanted part from the left member before overwriting the rectangle,
  // hence LVIR_BOUNDS there.
  RECT row = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(fList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  int count = static_cast<int>(SendMessageW(fList, LVM_GETITEMCOUNT, 0, 0));
  // In report view LVM_SCROLL takes pixels, so the step is whole rows times the row height: 10000
  // rows give 50 rows a step. Fewer than 200 rows would give a step of 0.
  int step = (count / 200) * (row.bottom - row.top);
  double start = BenchSeconds();
  for (int i = 0; i < 200; ++i) {
    SendMessageW(fList, LVM_SCROLL, 0, step);
    // Paints within the timed loop; otherwise the invalidated areas could merge into one later
    // paint and the figure would miss the drawing.
    UpdateWindow(fList);
  }
  return BenchSeconds() - start;
}

struct PlainFigures {
  double fill;
  double scroll;
};

PlainFigures PlainList(HWND fDialog, int fParents) {
  // Position and size match the tree list's rectangle in Description (10 to 630 across, 10 to 470
  // down), so both scrolls paint an equal area.
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 620, 460,
                              fDialog, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  for (int c = 0; c < kColumns; ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<wchar_t*>(L"Column");
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  double start = BenchSeconds();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  int rows = fParents * 4;
  for (int r = 0; r < rows; ++r) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = r;
    std::wstring first = Cell(r, 0);
    item.pszText = const_cast<wchar_t*>(first.c_str());
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < kColumns; ++c) {
      std::wstring text = Cell(r, c);
      LVITEMW sub = {};
      sub.iSubItem = c;
      sub.pszText = const_cast<wchar_t*>(text.c_str());
      SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&sub));
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  PlainFigures figures;
  figures.fill = BenchSeconds() - start;
  figures.scroll = ScrollThrough(list);
  DestroyWindow(list);
  return figures;
}

void Run(int fParents) {
  CB_LLArray* tree = Description();
  COS_Dlog* dlog = ZFK_GetDlogMgr()->OpenDlog(kDlogFromParam, 9000, tree, nullptr);
  auto* list = static_cast<COS_DlogItem_W2K_TreeList*>(dlog->FindTreeListItem(1));
  std::vector<COS_TreeListNode*> parents;

  double start = BenchSeconds();
  list->EnableRedraw(0);
  int r = 0;
  for (int p = 0; p < fParents; ++p) {
    COS_TreeListNode* parent = list->AddRow(nullptr, kTreeRowLast, 1, nullptr);
    parents.push_back(parent);
    // The first pass fills the parent itself and the other three add its children, so r runs
    // through the rows in display order and matches the plain list's row numbers.
    for (int k = 0; k < 4; ++k, ++r) {
      COS_TreeListNode* row = k == 0 ? parent : list->AddRow(parent, kTreeRowLast, 0, nullptr);
      for (int c = 0; c < kColumns; ++c) {
        CWString text(Cell(r, c).c_str());
        if (c != 1) list->SetCellTextW(text, row, c, 0);
      }
      list->SetCellValue(r % 2, row, 1);
    }
  }
  list->EnableRedraw(1);
  double fill = BenchSeconds() - start;

  start = BenchSeconds();
  // Redraw stays off across both toggle passes and is switched on inside the second timing, so the
  // opening figure also carries that cost.
  list->EnableRedraw(0);
  for (COS_TreeListNode* parent : parents) list->ToggleNode(parent);
  double closeAll = BenchSeconds() - start;
  start = BenchSeconds();
  for (COS_TreeListNode* parent : parents) list->ToggleNode(parent);
  list->EnableRedraw(1);
  double openAll = BenchSeconds() - start;

  start = BenchSeconds();
  list->SortByColumn(nullptr, 2, 0);
  list->SortByColumn(nullptr, 3, 1);
  double sort = BenchSeconds() - start;

  double scroll = ScrollThrough(list->GetWindow());
  // Needs the dialog's window as parent, so the dialog is closed only after this.
  PlainFigures plain = PlainList(dlog->GetHwnd(), fParents);
  std::printf("%6d parents x 3 children (%d rows)\n", fParents, fParents * 4);
  std::printf("  fill        %8.3f s   plain report list %8.3f s   ratio %5.2f\n", fill, plain.fill, fill / plain.fill);
  std::printf("  close all   %8.3f s\n  open all    %8.3f s\n", closeAll, openAll);
  std::printf("  sort 2 cols %8.3f s   (ratio to the plain fill %5.2f)\n", sort, sort / plain.fill);
  std::printf("  scroll      %8.3f s   plain report list %8.3f s   ratio %5.2f\n", scroll, plain.scroll, scroll / plain.scroll);
  dlog->Close();
}

}  // namespace

int main() {
  BenchPrintRoad(
      "the framework's tree list in a dialog of the test kit in this process (no tool, no layout program), beside a plain report list of the same rows in the same run");
  UITestApp app(1);
  app.mMakeDialog = [](COS_Dlog* fFather, int32 fFlags, int32 fResID, COS_Dlog_Paras* fParams) -> COS_Dlog* {
    // The constructor takes the ID before the flags, the reverse of the factory's order; both are
    // int32, so a mix-up would still compile.
    return new BenchDlog(fResID, fFlags, fParams, fFather);
  };
  // The second size has four times the rows (40000 against 10000): a linear step should take about
  // 4 times as long, an n log n sort about 4.6 times.
  for (int parents : {2500, 10000}) Run(parents);
  BenchPrintEndLoad();
  return 0;
}
