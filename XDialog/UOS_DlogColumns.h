#pragma once
// The column entries of a list item's description, shared by the report list and the tree
// list: title (user-interface language), width in pixels from the percentage of the item's
// client width (the last column takes the rest), flags (bit 0 stretch column, bit 1 sortable)
// and cell kind.
#include <vector>
#include "UZFKTypes.h"
#include "UString.h"

class COS_DlogRes;

// The key of a column entry's cell kind (the other keys are the item property keys).
enum { kColumnKeyCellKind = 25 };

struct COS_ColumnEntry {
  CString title;
  int32 width = 0;
  int32 flags = 0;
  int32 kind = 0;
};

void OS_ReadColumnEntries(COS_DlogRes* fRes, int32 fItemID, int32 fClientWidth, std::vector<COS_ColumnEntry>& fOut);
