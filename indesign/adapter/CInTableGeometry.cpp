// CInTable: the table's frame (broken at a height, continued in another frame), the rows a
// frame holds, and unmerging with the template cells restored.
#include <algorithm>

#include "BridgeGeometry.h"
#include "CInTable.h"
#include "ModuleObjects.h"
#include "CInTextBox.h"

namespace {

// Heights are sums of doubles, so a break row ending exactly on the limit still counts as fitting
// despite rounding.
const double kTolerance = 1e-8;

}  // namespace

int16 CInTable::SetFrameHeight(double fHeight) {
  return fHeight > 0 && SetItemHeight(mFrameRef, fHeight) == kSuccess ? 0 : -1;
}

// fParcel is written only on a match; on -1 the caller's value stays as it was.
int16 CInTable::FindOwnParcel(TableParcel& fParcel) {
  InterfacePtr<ITableModel> model(Model());
  if (!model) return -1;
  for (const TableParcel& p : model->GetParcels())
    if (p.mFrame == mFrameRef.mUID) {
      fParcel = p;
      return 0;
    }
  return -1;
}

// Mode 0 finds the last break row that still ends within fLimit; mode 1 ignores the limit and adds
// up the parcel's rows. With fLimit 100, an overhead of 11 and three rows of 30, the second a
// break row, mode 0 gives 71 and mode 1 gives 101. If no break row fits, mode 0 answers fLimit
// itself.
int16 CInTable::MeasureRows(const TableParcel& fParcel, double fLimit, double& fResult, int16 fMode) {
  fResult = fLimit;
  if (!mSource) mSource = ModuleNew<IUNI_TableSource>(kTableSourceKind);
  InterfacePtr<ITableModel> model(Model());
  PMRect frame, first;
  if (!mSource || !model || !GetItemBounds(mFrameRef, frame) || !model->GetCellBounds(fParcel.mFirstRow, 0, &first)) return -1;
  // What the frame holds above the parcel's rows.
  double overhead = first.mTop - frame.mTop + 1;
  if (fMode == 1) fResult = overhead;
  double height = overhead, best = 0;
  bool broken = false;
  for (int32 r = fParcel.mFirstRow; r < fParcel.mEndRow;) {
    double h = model->GetRowHeight(r);
    int32 rows = 0, columns = 0;
    model->GetSpan(r, 0, &rows, &columns);
    // A covered cell reports a span of 0 rows; without the minimum of 1 the loop would stay on
    // that row forever.
    int32 step = std::max(1, rows);
    for (int32 i = r + 1; i < std::min(fParcel.mEndRow, r + step); ++i) h += model->GetRowHeight(i);
    if (fMode == 1) {
      fResult += h;
    } else {
      if (!(height < fLimit - kTolerance)) break;
      // The frame may end after a break row: below it, so the row itself stays in the frame.
      if (mSource->IsBreakRow(r) == 1 && height + h < fLimit + kTolerance) {
        best = height + h;
        broken = true;
      }
      height += h;
    }
    r += step;
  }
  if (fMode == 0 && broken) fResult = best;
  return 0;
}

int16 CInTable::ContinueInFrame(int32 fFrameUID) {
  CInTextBox box;
  TableParcel parcel{};
  double height = 0;
  if (box.AttachBox(static_cast<int32>(mFrameRef.mUID)) != 0 || box.LinkToFrame(fFrameUID) != 0) return 0;
  // The parcel is looked up after linking, so the height comes from the rows this frame holds
  // then. Mode 1 makes the 1000.0 irrelevant.
  if (FindOwnParcel(parcel) != 0 || MeasureRows(parcel, 1000.0, height, 1) != 0) return 0;
  return SetFrameHeight(height) == 0 ? 1 : 0;
}

int16 CInTable::FitFrameToHeight(IOS_FixedValue* fMaxHeight) {
  if (!fMaxHeight) return 0;
  TableParcel parcel{};
  double height = 0;
  if (FindOwnParcel(parcel) != 0 || MeasureRows(parcel, fMaxHeight->GetDouble(), height, 0) != 0) return 0;
  return SetFrameHeight(height) == 0 ? 1 : 0;
}

int16 CInTable::RefreshTable() { return UnmergeAndRestore(1); }

int16 CInTable::UnmergeAndRestore(int16 fTemplateOnly) {
  InterfacePtr<ITableModel> model(Model());
  if (!model) return -1;
  int32 rows = model->RowCount();
  if (fTemplateOnly) {
    if (RefreshFlags() != 0) return -1;
    rows = TemplateRows();
  }
  for (int32 c = 0; c < model->ColumnCount(); ++c)
    for (int32 r = 0; r < rows; ++r) {
      // Spans are read afresh at each cell because an unmerge changes those of cells visited
      // later.
      int32 spanRows = 0, spanColumns = 0;
      model->GetSpan(r, c, &spanRows, &spanColumns);
      if (spanRows == 0) continue;  // covered by a cell merged earlier in the walk
      if (spanRows == 1 && spanColumns == 1) {
        if (WriteCellData(c, r, 1) != 0) return -1;
        continue;
      }
      if (TableUtils::UnmergeCell(mDataBase, mTableRef.mUID, r, c) != kSuccess) return -1;
      // The stream holds at most two header rows, hence the row test. A cell spanning columns 1 to
      // 3 takes back three items, starting at column 1.
      if (r <= 1 && WriteCellData(c, r, spanColumns) != 0) return -1;
    }
  return 0;
}
