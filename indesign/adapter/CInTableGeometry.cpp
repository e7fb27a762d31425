// CInTable: the table's frame (grown, fitted, broken at a height, continued in another frame),
// the rows a frame holds, unmerging with the template cells restored, and the distribution of
// column widths by the cells' composed text.
#include <algorithm>
#include <cmath>

#include "CInTable.h"
#include "ModuleObjects.h"
#include "CInTextBox.h"

namespace {

const double kTolerance = 1e-8;
const int32 kLeastLinesStart = 32000;
const int32 kDistributionPasses = 27;
const int32 kEqualSharePass = 6;  // from this pass on every column gets the same share

}  // namespace

int16 CInTable::GrowFrame(double fDistance) {
  PMRect b;
  if (!GetItemBounds(mFrameRef, b)) return -1;
  return SetItemHeight(mFrameRef, b.Height() + fDistance) == kSuccess ? 0 : -1;
}

// The frame ends below the last row of the table it holds, keeping its top edge for a non-zero
// mode and its bottom edge otherwise (text frames are fitted to their lines in this program, not
// to a table's rows, so the table's own rows decide).
int16 CInTable::FitFrame(int16 fMode) {
  TableParcel parcel{};
  PMRect frame, last;
  if (FindOwnParcel(parcel) != 0 || !GetItemBounds(mFrameRef, frame)) return -1;
  InterfacePtr<ITableModel> model(Model());
  if (!model || !model->GetCellBounds(parcel.mEndRow - 1, 0, &last)) return -1;
  double height = last.mTop + model->GetRowHeight(parcel.mEndRow - 1) - frame.mTop;
  if (int16 r = SetFrameHeight(height)) return r;
  if (fMode) return 0;
  UIDList item(mFrameRef.mDataBase);
  item.mUIDs.push_back(mFrameRef.mUID);
  return MoveItemsBy(item, 0, frame.Height() - height) == kSuccess ? 0 : -1;
}

int16 CInTable::SetFrameHeight(double fHeight) {
  return fHeight > 0 && SetItemHeight(mFrameRef, fHeight) == kSuccess ? 0 : -1;
}

double CInTable::TableHeight() {
  InterfacePtr<ITableModel> model(Model());
  if (!model) return 0.0;
  double height = 0;
  for (int32 r = 0; r < model->RowCount();) {
    int32 rows = 0, columns = 0;
    model->GetSpan(r, 0, &rows, &columns);
    int32 step = std::max(1, rows);
    for (int32 i = r; i < std::min(model->RowCount(), r + step); ++i) height += model->GetRowHeight(i);
    r += step;
  }
  return height;
}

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
      int32 spanRows = 0, spanColumns = 0;
      model->GetSpan(r, c, &spanRows, &spanColumns);
      if (spanRows == 0) continue;  // covered by a cell merged earlier in the walk
      if (spanRows == 1 && spanColumns == 1) {
        if (WriteCellData(c, r, 1) != 0) return -1;
        continue;
      }
      if (TableUtils::UnmergeCell(mDataBase, mTableRef.mUID, r, c) != kSuccess) return -1;
      if (r <= 1 && WriteCellData(c, r, spanColumns) != 0) return -1;
    }
  return 0;
}

double CInTable::MeasureCell(int32 fColumn, int32 fRow, int32& fLines) {
  fLines = 0;
  InterfacePtr<ITableModel> model(Model());
  int32 lines = 0;
  double widest = 0;
  if (!model || !model->ComposeCell(fRow, fColumn, &lines, &widest)) return 0.0;
  fLines = lines;
  return widest;
}

void CInTable::ResizeColumn(int32 fColumn, double fWidth) {
  (void)TableUtils::ResizeColumns(mDataBase, mTableRef.mUID, fColumn, 1, fWidth);
}

int16 CInTable::DistributeColumns() {
  if (!(mFlags & kTableDistribute) || ((mFlags & kTableDistributeGroup) && mRepeatFirst == -1)) return 0;
  mDistribution.mLastShare = 0.0;
  mDistribution.mLineHeight = 0.0;
  for (int32 pass = 0; pass < kDistributionPasses; ++pass)
    if (MeasureAndSetWidths(pass) == 1) break;
  return 0;
}

int16 CInTable::MeasureAndSetWidths(int32 fPass) {
  std::vector<CInTableColumnGeometry>& geometry = mDistribution.mColumnGeometry;
  geometry.clear();
  mDistribution.mLineHeight = 0.0;
  int32 first = 0, end = GetColumnCount();
  if (mFlags & kTableDistributeGroup) {
    if (mRepeatFirst == -1) return 0;
    first = mRepeatFirst;
    end = mRepeatFirst + mRepeatCount;
    geometry.resize(static_cast<size_t>(first));
  }
  int32 firstRow = FirstDataRow(), rows = GetRowCount(), columns = end - first;
  if (columns < 1) return 0;
  double total = 0, content = 0;
  int32 least = kLeastLinesStart, most = 0, mostColumn = -1;
  for (int32 c = first; c < end; ++c) {
    int32 lines = 0;
    double widest = 0;
    for (int32 r = firstRow; r < rows; ++r) {
      int32 k = 0;
      double m = MeasureCell(c, r, k);
      lines += k;
      least = std::min(least, k);
      if (m > widest + kTolerance) widest = m;
      double h = GetRowHeight(r);
      if (h > mDistribution.mLineHeight + kTolerance) mDistribution.mLineHeight = h;
    }
    if (lines > most) most = lines, mostColumn = c;
    PMRect bounds;
    if (GetCellBounds(c, 1, 0, 2, bounds) != 0) return 0;
    double w = bounds.Width();
    if (!(widest > kTolerance)) widest = w;
    total += w;
    content += widest;
    geometry.push_back({w, widest, 0.0, 1, lines});
  }
  if (fPass == 0) {
    for (int32 c = first; c < end; ++c) ResizeColumn(c, total / columns);
    return 0;
  }
  // Without any composed line there is no line height to speak of.
  mDistribution.mLineHeight = most > 0 ? mDistribution.mLineHeight / most : 0.0;
  double slack = total - content;
  if (slack < -kTolerance) return 0;
  if (least == most || columns <= 1 || fPass >= kEqualSharePass) {
    double share = slack / columns;
    if (std::fabs(share - mDistribution.mLastShare) < kTolerance) return 1;
    mDistribution.mLastShare = share;
    for (int32 c = first; c < end; ++c) ResizeColumn(c, geometry[static_cast<size_t>(c)].mContent + share);
    return 0;
  }
  double share = slack / (2.0 * columns);
  for (int32 c = first; c < end; ++c)
    ResizeColumn(c, geometry[static_cast<size_t>(c)].mContent + (c == mostColumn ? share * (columns + 1) : share));
  return 0;
}
