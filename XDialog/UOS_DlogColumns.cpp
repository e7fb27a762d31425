/*
 * Turns the column entries of a list item's description into pixel widths, then lets one column
 * give up room for a scroll bar. The second function alters the vector the first one filled, so it
 * has to run after it.
 */
#include "UOS_DlogColumns.h"
#include "UOS_DlogRes.h"
#include "UB_LLArray.h"

#include <algorithm>

void OS_ReadColumnEntries(COS_DlogRes* fRes, int32 fItemID, int32 fClientWidth, std::vector<COS_ColumnEntry>& fOut) {
  fOut.clear();
  CB_LLArray* props = fRes ? fRes->GetItemList(fItemID) : nullptr;
  CB_LLArray* columns = props ? props->GetCB_LLArray(kItemPropValue) : nullptr;
  if (!columns) return;
  // Collected first, so that the loop below knows which column is the last.
  std::vector<CB_LLArray*> entries;
  for (CB_LLItem* it = columns->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() == kItemPropExtra && item->GetType() == kLLType_Array)
      entries.push_back(static_cast<CB_LLArray*>(item->GetValue()->GetData()));
  }
  int32 used = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    CB_LLArray* column = entries[i];
    COS_ColumnEntry entry;
    fRes->GetText(entry.title, column, kItemPropText, 1);
    int32 percent = column->GetValue<int32>(kItemPropValue, 0);
    entry.flags = column->GetValue<int32>(kItemPropExtra, 0);
    entry.kind = column->GetValue<int32>(kColumnKeyCellKind, 0);
    // Multiplied in 64 bits to avoid overflow and rounded down: three columns of 33 percent in 200
    // pixels get 66, 66 and, as the rest, 68.
    entry.width = static_cast<int32>(static_cast<int64>(fClientWidth) * percent / 100);
    // When the earlier columns already exceed the client width, the last one keeps its own
    // percentage instead of going negative.
    if (i + 1 == entries.size() && fClientWidth - used >= 0) entry.width = fClientWidth - used;   // the rest
    used += entry.width;
    fOut.push_back(entry);
  }
}

void OS_LeaveRoomForScrollBar(HWND fList, std::vector<COS_ColumnEntry>& fColumns) {
  if (fColumns.empty() || (GetWindowLongW(fList, GWL_STYLE) & WS_VSCROLL)) return;
  auto room = std::find_if(fColumns.begin(), fColumns.end(), [](const COS_ColumnEntry& c) { return c.flags & 1; });
  if (room == fColumns.end())
    room = std::max_element(fColumns.begin(), fColumns.end(),
                            [](const COS_ColumnEntry& a, const COS_ColumnEntry& b) { return a.width < b.width; });
  // With a bar of 17 pixels, a column of 100 shrinks to 83, while one of 30 stops at 20.
  room->width = std::max<int32>(kMinColumnWidth, room->width - GetSystemMetrics(SM_CXVSCROLL));
}
