// CInTableBuild: the table's frame grown for a build and fitted to its rows after it, and the
// distribution of column widths by the cells' composed text.
#include <algorithm>
#include <cmath>

#include "BridgeGeometry.h"
#include "CInTableBuild.h"

namespace {

const double kTolerance = 1e-8;
const int32 kLeastLinesStart = 32000;
const int32 kDistributionPasses = 27;
const int32 kEqualSharePass = 6;  // from this pass on every column gets the same share

}  // namespace

int16 CInTableBuild::GrowFrame(double fDistance) {
  PMRect b;
  if (!GetItemBounds(mTable.mFrameRef, b)) return -1;
  return SetItemHeight(mTable.mFrameRef, b.Height() + fDistance) == kSuccess ? 0 : -1;
}

// The frame ends below the last row of the table it holds, keeping its top edge for a non-zero
// mode and its bottom edge otherwise (text frames are fitted to their lines in this program, not
// to a table's rows, so the table's own rows decide).
int16 CInTableBuild::FitFrame(int16 fMode) {
  TableParcel parcel{};
  PMRect frame, last;
  if (mTable.FindOwnParcel(parcel) != 0 || !GetItemBounds(mTable.mFrameRef, frame)) return -1;
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model || !model->GetCellBounds(parcel.mEndRow - 1, 0, &last)) return -1;
  double height = last.mTop + model->GetRowHeight(parcel.mEndRow - 1) - frame.mTop;
  if (int16 r = mTable.SetFrameHeight(height)) return r;
  if (fMode) return 0;
  UIDList item(mTable.mFrameRef.mDataBase);
  item.mUIDs.push_back(mTable.mFrameRef.mUID);
  return MoveItemsBy(item, 0, frame.Height() - height) == kSuccess ? 0 : -1;
}

double CInTableBuild::TableHeight() {
  InterfacePtr<ITableModel> model(mTable.Model());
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

int16 CInTableBuild::DistributeColumns() {
  if (!(mTable.mFlags & kTableDistribute) || ((mTable.mFlags & kTableDistributeGroup) && mRepeatFirst == -1)) return 0;
  mDistribution.mLastShare = 0.0;
  mDistribution.mLineHeight = 0.0;
  for (int32 pass = 0; pass < kDistributionPasses; ++pass)
    if (MeasureAndSetWidths(pass) == 1) break;
  return 0;
}

int16 CInTableBuild::MeasureAndSetWidths(int32 fPass) {
  std::vector<CInTableColumnGeometry>& geometry = mDistribution.mColumnGeometry;
  geometry.clear();
  mDistribution.mLineHeight = 0.0;
  int32 first = 0, end = mTable.GetColumnCount();
  if (mTable.mFlags & kTableDistributeGroup) {
    if (mRepeatFirst == -1) return 0;
    first = mRepeatFirst;
    end = mRepeatFirst + mRepeatCount;
    geometry.resize(static_cast<size_t>(first));
  }
  int32 firstRow = mTable.FirstDataRow(), rows = mTable.GetRowCount(), columns = end - first;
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
    if (mTable.GetCellBounds(c, 1, 0, 2, bounds) != 0) return 0;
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

double CInTableBuild::MeasureCell(int32 fColumn, int32 fRow, int32& fLines) {
  fLines = 0;
  InterfacePtr<ITableModel> model(mTable.Model());
  int32 lines = 0;
  double widest = 0;
  if (!model || !model->ComposeCell(fRow, fColumn, &lines, &widest)) return 0.0;
  fLines = lines;
  return widest;
}

void CInTableBuild::ResizeColumn(int32 fColumn, double fWidth) {
  (void)TableUtils::ResizeColumns(DataBase(), TableUID(), fColumn, 1, fWidth);
}
