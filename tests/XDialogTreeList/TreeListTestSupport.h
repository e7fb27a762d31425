#pragma once
// Tree-list dialogs for the tests: a description with one or two tree lists of given columns,
// and a controller that records the list hooks and lets a test hang actions into them.
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "DlogTestSupport.h"
#include "UOS_DlogItem_W2K_TreeList.h"

struct TestColumn {
  const char* title;
  int32 percent;
  int32 kind;
  int32 flags;
};

// Adds a tree list item (type 15) at the rectangle (left, top, right, bottom) with the columns.
void AddTreeList(TestDescription& fDescription, int32 fID, const RECT& fRect, const std::vector<TestColumn>& fColumns,
                 int32 fFlags2 = 0);

class TreeDlog : public TestDlog {
public:
  using TestDlog::TestDlog;
  void WAPListRowAdded(int32, intptr_t, COS_TreeListNode* fRow) override { added.push_back(fRow); }
  void WAPFillCellPopup(int32 fListID, intptr_t, COS_TreeListNode*, int32) override;
  int16 WAPCellTextEdited(int32, intptr_t, COS_TreeListNode* fRow, int32 fColumn, CWString& fText) override;
  int16 WAPCellPopupChosen(int32, intptr_t fOld, COS_TreeListNode*, int32, intptr_t* fChosen) override;
  int32 WAPListQuery(int32 fKind, COS_DlogItem_Uni* fList, COS_DlogItem_Uni* fList2, COS_TreeListNode* fRow,
                     COS_TreeListNode* fRow2, int32, void* fP1, void* fP2) override;
  int32 WAPListSelect(int32, COS_TreeListNode* fRow, int32 fColumn, int32 fDoubleClick, int32) override;
  int16 WAPCompareRows(int32, COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) override;
  void WAPChanged(int32 fKind, int32, int32) override {
    if (fKind == 1) ++changes;
  }

  COS_DlogItem_W2K_TreeList* List(int32 fID = 1) { return static_cast<COS_DlogItem_W2K_TreeList*>(FindTreeListItem(fID)); }

  std::vector<COS_TreeListNode*> added;
  std::vector<std::pair<std::string, intptr_t>> popupEntries;   // what WAPFillCellPopup offers
  std::vector<std::string> edits;                                // texts WAPCellTextEdited saw
  int16 editAnswer = 1;
  std::vector<std::pair<intptr_t, intptr_t>> chosen;            // old, new of WAPCellPopupChosen
  std::vector<int32> queries;                                    // kinds of WAPListQuery
  int32 dropAnswer = 0;
  int32 checkAnswer = 0;
  COS_TreeListDragText dragText;
  int32 dragAllowed = 1;
  struct Selection {
    COS_TreeListNode* row;
    int32 column;
    int32 doubleClick;
  };
  std::vector<Selection> selections;
  int32 changes = 0;
  // Sorting: the rows' keys (by row data); without one every answer is 0.
  std::function<int16(COS_TreeListNode*, COS_TreeListNode*, int32)> compare;
  std::function<void(TreeDlog*, int32)> onQuery;
  std::function<void(TreeDlog*)> onEdit;   // runs inside WAPCellTextEdited
};

// Opens a modeless dialog with a TreeDlog controller; null when it failed.
TreeDlog* OpenTreeDialog(TestDescription& fDescription, int32 fResID = 9001);
// The shown rows' texts of a column, joined by spaces, and their row data.
std::string ColumnTexts(COS_DlogItem_Uni_TreeList* fList, int32 fColumn);
std::vector<intptr_t> RowDatas(COS_DlogItem_Uni_TreeList* fList);
// A row with texts for its cells (tab-separated) and its row data.
COS_TreeListNode* AddTextRow(COS_DlogItem_Uni_TreeList* fList, COS_TreeListNode* fParent, const char* fCells,
                             intptr_t fData = 0, int16 fNode = 0, int32 fPosition = kTreeRowLast);
// A real click of the left button at a point of the list's client area (down, up).
void ClickAt(COS_DlogItem_W2K_TreeList* fList, POINT fPoint);
// The client point at the middle of a cell, or at an offset from its left edge.
POINT CellPoint(COS_DlogItem_W2K_TreeList* fList, COS_TreeListNode* fRow, int32 fColumn, int32 fFromLeft = -1);
// Pumps messages until the condition holds or the time is over; the condition's last answer.
bool PumpUntil(std::function<bool()> fCondition, int32 fTimeoutMs = 3000);
