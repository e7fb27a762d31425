#pragma once
// The column entries of a list item's description, shared by the report list and the tree
// list: title (user-interface language), width in pixels from the percentage of the item's
// client width (the last column takes the rest), flags (bit 0 stretch column, bit 1 sortable)
// and cell kind.
#include <windows.h>

#include <vector>
#include "UZFKTypes.h"
#include "UString.h"

class COS_DlogRes;

// The key of a column entry's cell kind (the other keys are the item property keys).
enum { kColumnKeyCellKind = 25 };

// A column that gives up width keeps this much.
const int32 kMinColumnWidth = 20;

struct COS_ColumnEntry {
  CString title;
  int32 width = 0;
  int32 flags = 0;
  int32 kind = 0;
};

void OS_ReadColumnEntries(COS_DlogRes* fRes, int32 fItemID, int32 fClientWidth, std::vector<COS_ColumnEntry>& fOut);

// Leaves room for the vertical scroll bar of fList (when it does not show one yet) in the stretch
// column, else the widest: columns that fill the whole client width bring a horizontal bar as
// well once the rows outgrow the list, and each bar's repaint is most of what turning a list's
// redrawing on costs under Wine.
void OS_LeaveRoomForScrollBar(HWND fList, std::vector<COS_ColumnEntry>& fColumns);
