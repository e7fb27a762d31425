// CInTableBuild: building a table from a module's data set. A build is one command sequence:
// when a step fails, the whole build is taken back and the document is as it was.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeSelection.h"
#include "BridgeTexts.h"
#include "CInColor.h"
#include "CInFixedValue.h"
#include "CInPictureBox.h"
#include "CInTableBuild.h"
#include "CInTextBox.h"
#include "CTaggedText.h"
#include "ModuleObjects.h"
#include "sdk/text/Text.h"

namespace {

const double kTolerance = 1e-8;
const double kGrowDistance = 1000.0;
const double kSurplusRowHeight = 3.0;
const double kFullTint = 100.0;

bool Differs(double fA, double fB) { return std::fabs(fA - fB) >= kTolerance; }

// A measurement text ("12", "50%", "3 mm") in points or as a factor; 0 when it is none.
double Measure(const char* fText) {
  CInFixedValue value;
  return fText && value.SetFromString(fText) == 0 ? value.GetDouble() : 0.0;
}

}  // namespace

int16 CInTable::BuildTable(IUNI_TableData* fDataSet) {
  if (!mSource) mSource = ModuleNew<IUNI_TableSource>(kTableSourceKind);
  if (!mSource || !Hooks() || !mDataBase || !fDataSet) return -1;
  (void)RefreshFlags();
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "Build Table");
  int16 result = CInTableBuild(*this, fDataSet).Run();
  sequence.SetCode(result == 0 ? kSuccess : kFailure);
  sequence.End();
  return result;
}

CInTableBuild::CInTableBuild(CInTable& fTable, IUNI_TableData* fDataSet)
    : mTable(fTable), mDataSet(fDataSet), mSource(fTable.mSource), mHooks(fTable.mHooks), mTempItems(fTable.mDataBase) {}

// The copies made for the build go whatever it answers; what a failure leaves of them is taken
// back with the rest of the build's command sequence.
int16 CInTableBuild::Run() {
  int16 result = BuildFull();
  (void)DeleteTempItems();
  return result;
}

int16 CInTableBuild::BuildFull() {
  (void)SelectItem(mTable.mFrameRef.mUID);
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  if (mTable.RefreshFlags() != 0) return -1;
  if ((mTable.mFlags & kTableTwoTemplates) && model->RowCount() < 2) return -1;
  if (mHooks->WantsStructure() == 0) return BuildFillOnly();
  int16 frameMode = mHooks->GetFrameMode();
  if (mTable.mFitOnly >= 1 && frameMode == 1) {
    if (int16 r = GrowFrame(kGrowDistance)) return r;
    if (int16 r = FitFrame(1)) return r;
    return GrowFrame(1.0);
  }
  double heightBefore = mTable.HeightTracking() ? TableHeight() : 0.0;
  if (mTable.mLacksFrameFlags == 0 || frameMode == 1)
    if (int16 r = GrowFrame(kGrowDistance)) return r;
  if (int16 r = mTable.UnmergeAndRestore(0)) return r;
  if (int16 r = LayoutRepeatColumns()) return r;
  if (CollectColumns(0) != 0) return -1;
  if (mSource->Prepare(mDataSet, &mTable) != 0) return -1;
  bool madeDefault = false;
  if (mSource->GetRowCount() < 1 || mSource->GetColumnCount() < 1) {
    mSource->MakeDefault(mTable.GetColumnCount(), (mTable.mFlags & kTableTwoTemplates) ? 2 : 1);
    madeDefault = true;
  }
  if (int16 r = FitRowCount()) return r;
  if (SetRowHeight(mTable.FirstDataRow(), 1.0) != 0) return -1;
  (void)CellFormatting();
  if (FillTexts() != 0) return -1;
  if (!madeDefault)
    if (int16 r = MergeCells()) return r;
  int32 columns = std::min(mSource->GetColumnCount(), mTable.GetColumnCount());
  int32 rows = std::min(mSource->GetRowCount(), mTable.GetRowCount() - mTable.FirstDataRow());
  if (int16 r = BuildPictures(rows, columns)) return r;
  if (mTable.mLacksFrameFlags == 0 || frameMode == 1) {
    (void)DistributeColumns();
    if (mTable.HeightTracking()) {
      // The frame's bottom edge stays where it was: the frame moves by what the table grew.
      double moved = heightBefore - TableHeight();
      PMRect b;
      if (!GetItemBounds(mTable.mFrameRef, b)) return -1;
      UIDList frame(DataBase());
      frame.mUIDs.push_back(mTable.mFrameRef.mUID);
      if (MoveItemsBy(frame, 0, moved) != kSuccess) return -1;
    }
    (void)FitFrame(1);
  }
  return 0;
}

int16 CInTableBuild::BuildFillOnly() {
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  // Reading the columns of a template merged across columns needs a copy of the whole table,
  // which this program cannot make of a text frame: refused.
  if (mTable.GetCellInfo() != 0) return -1;
  if (CollectColumns(1) != 0) return -1;
  if (mSource->Prepare(mDataSet, &mTable) != 0) return -1;
  for (int32 r = 0; r < model->RowCount(); ++r)
    if (SetRowKind(r, 0) != 0) return -1;
  if (FillTexts() != 0) return -1;
  return FillPictures() != 0 ? -1 : 0;
}

int16 CInTableBuild::CollectColumns(int16 fNoCopy) {
  mTable.mColumns.clear();
  int32 rows = (mTable.mFlags & kTableTwoTemplates) ? 2 : 1;
  for (int32 r = 0; r < rows; ++r)
    for (int32 c = 0; c < mTable.GetColumnCount(); ++c) {
      CInTableColumn record;
      int32 kind = 0;
      if (mTable.FindCellFrame(c, r, kind) != 0) return -1;
      if (kind == 1) {
        record.mIsPicture = 1;
        if (!fNoCopy) {
          // A copy made inside the document: the user's clipboard stays as it was.
          UIDRef copy;
          if (DuplicateItem(mTable.mCellFrameRef, copy) != 0) return -1;
          record.mTemplate = copy;
          mTempItems.mUIDs.push_back(copy.mUID);
        }
      }
      record.mColumn = c;
      record.mHeaderRow = r;
      record.mValue = mTable.AskColumnValue(c, r);
      record.mText = mTable.AskColumnText(c, r);
      mTable.mColumns.push_back(record);
    }
  return 0;
}

int16 CInTableBuild::FindRepeatColumns(int32& fFirst, int32& fCount) {
  fFirst = -1;
  fCount = 0;
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  for (int32 c = 0; c < model->ColumnCount(); ++c) {
    bool repeat = (mTable.AskColumnValue(c, 0) & kColumnRepeat) != 0;
    if (fFirst < 0) {
      if (repeat) fFirst = c, fCount = 1;
    } else if (repeat) {
      ++fCount;
    } else {
      break;
    }
  }
  return 0;
}

int16 CInTableBuild::LayoutRepeatColumns() {
  mRepeatFirst = -1;
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  int32 first = -1, count = 0;
  if (FindRepeatColumns(first, count) != 0) return -1;
  bool changed = false;
  double width = 0;
  if (first >= 0) {
    PMRect group;
    if (mTable.GetCellBounds(first, count, 0, 2, group) != 0) return -1;
    width = group.Width();
    if (count > 1) {
      if (TableUtils::DeleteColumns(DataBase(), TableUID(), first + 1, count - 1) != kSuccess) return -1;
      count = 1;
      changed = true;
    }
  }
  int32 have = model->ColumnCount(), needed = mDataSet->GetNeededColumns();
  if (have < needed) {
    if (first >= 0) {
      if (TableUtils::InsertColumns(DataBase(), TableUID(), first + 1, needed - have, 0.0) != kSuccess) return -1;
      count = needed - have + 1;
      changed = true;
      InterfacePtr<IKVData> source(mTable.GetCellData(first, 0));
      if (!source) return -1;
      for (int32 c = first + 1; c < first + count; ++c) {
        InterfacePtr<IKVData> target(mTable.GetCellData(c, 0));
        if (!target) return -1;
        target->CopyFrom(source);
        target->MarkDirty();
      }
    }
    if (int16 r = mTable.CaptureHeaderCellData()) return r;
    if (int16 r = mTable.SaveSuperSlug()) return r;
  }
  if (changed && TableUtils::ResizeColumns(DataBase(), TableUID(), first, count, width / count) != kSuccess) return -1;
  mRepeatCount = count;
  mRepeatFirst = first;
  return 0;
}

int16 CInTableBuild::FitRowCount() {
  int32 wanted = mSource->GetRowCount();
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  int32 rows = model->RowCount(), templates = 1;
  if (mTable.mFlags & kTableTwoTemplates) {
    if (ClearRow(1) != 0) return -1;
    templates = 2;
  }
  if (model->HeaderRowCount() + 1 > templates) {
    templates = std::min(rows, model->HeaderRowCount() + 1);
    for (int32 d = 1; d < templates; ++d)
      if (ClearRow(d) != 0) return -1;
  }
  if (mTable.HasCaption()) {
    ++wanted;
  } else if (ClearRow(0) != 0) {
    return -1;
  }
  for (int32 d = 0; d < templates; ++d)
    if (SetRowKind(d, 1) != 0) return -1;
  if (rows > templates) {
    // Only the rows that go are shrunk first: the template rows keep their heights.
    int32 surplus = rows - templates;
    if (TableUtils::ResizeRows(DataBase(), TableUID(), templates, surplus, kSurplusRowHeight) != kSuccess) return -1;
    if (TableUtils::DeleteRows(DataBase(), TableUID(), templates, surplus) != kSuccess) return -1;
  }
  if (templates < wanted &&
      TableUtils::InsertRows(DataBase(), TableUID(), templates, wanted - templates, kSurplusRowHeight) != kSuccess)
    return -1;
  return 0;
}

int16 CInTableBuild::CellFormatting() {
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  int32 columns = mSource->GetColumnCount();
  for (int32 c = 0; c < columns; ++c)
    for (int32 r = 0; r < model->RowCount(); ++r) {
      const char* style = mSource->GetCellStyleName(c, r);
      if (style && *style) (void)ApplyCellStyle(TextToHostString(style, 0x20).Text(), c, r);
    }
  for (int32 c = 0; c < columns; ++c)
    for (int32 r = 0; r < model->RowCount(); ++r) {
      UID swatch = kInvalidUID;
      const char* fill = mSource->GetFillName(c, r);
      if (!fill || FindSwatchByName(swatch, fill) != 0) continue;
      const char* tintText = mSource->GetTintText(c, r);
      double tint = tintText ? kFullTint * Measure(tintText) : kFullTint;
      tint = std::min(kFullTint, std::max(0.0, tint));  // a tint is a percentage
      (void)ApplyCellFill({r, c, r + 1, c + 1}, swatch, &tint);
    }
  return 0;
}

int16 CInTableBuild::FillTexts() {
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  int32 f = mTable.FirstDataRow();
  int32 rows = std::min(mSource->GetRowCount(), model->RowCount() - f);
  int32 columns = std::min(mSource->GetColumnCount(), model->ColumnCount());
  for (int32 r = 0; r < rows; ++r)
    for (int32 i = 0; i < columns; ++i) {
      int32 row = f + r;
      std::string text = NonNullText(mSource->GetCellText(i, r));
      const CInTableColumn* column = mTable.FindColumn(i, row);
      if (!column) return -1;
      if (column->mIsPicture) continue;
      if ((column->mValue & kColumnSuppress) && r > 0) {
        const char* above = mSource->GetCellText(i, r - 1);
        const char* here = mSource->GetCellText(i, r);
        if (above && here && strcmp(above, here) == 0) text = column->mText;
      }
      if (!model->TakesContent(row, i)) continue;
      uint8 flags = mDataSet->GetCellFlags(i, r);
      int16 utf8 = (flags & kCellFlagUTF8) ? 1 : 0;
      if ((flags & kCellFlagTagged) && !text.empty()) {
        // A text that cannot be imported fails the build rather than leaving its cell empty; a
        // marker the module cannot convert stays text, as in a text frame.
        if (ImportTaggedText(text, row, i, utf8) < 0) return -1;
        continue;
      }
      if (TableUtils::SetCellText(DataBase(), TableUID(), row, i, TextToHostString(text.c_str(), utf8 ? 0x20 : 0)) != kSuccess)
        return -1;
    }
  return 0;
}

// The cell's old text goes (the host's cell range counts its end marker, so its "longer than
// one character" is our "not empty"), the text is imported at the cell's start, and the box
// and link markers it brought become inline frames and hidden links. 0; 1 when a marker could
// not be converted; -1 when nothing could be imported.
int16 CInTableBuild::ImportTaggedText(const std::string& fText, int32 fRow, int32 fColumn, int16 fUTF8) {
  UID story = kInvalidUID;
  int32 start = 0, end = 0;
  if (mTable.GetCellTextRange(fRow, fColumn, story, start, end) != 0) return -1;
  if (end > start && TableUtils::ClearCells(DataBase(), TableUID(), {fRow, fColumn, fRow + 1, fColumn + 1}) != kSuccess)
    return -1;
  std::wstring text = TextToHostString(fText.c_str(), fUTF8 ? kTextUTF8 : 0).Text();
  if (CTaggedText().ImportAt({DataBase(), story}, mTable.mFrameRef, text, start, false, fUTF8 != 0) != 0) return -1;
  CInTextBox box;
  if (box.AttachBox(static_cast<int32>(mTable.mFrameRef.mUID)) != 0) return 1;
  if (mTable.GetCellTextRange(fRow, fColumn, story, start, end) != 0 || box.ConvertBoxMarkers(start, end) != 0) return 1;
  if (mTable.GetCellTextRange(fRow, fColumn, story, start, end) != 0 || box.ConvertLinkMarkersInRange(start, end - start) != 0) return 1;
  return 0;
}

int16 CInTableBuild::MergeCells() {
  InterfacePtr<ITableModel> model(mTable.Model());
  if (!model) return -1;
  int32 columns = mSource->GetColumnCount();
  for (int32 i = 0; i < columns; ++i)
    for (int32 n = model->RowCount() - 1; n >= 0; --n)
      if (int32 a = mSource->GetRowSpan(i, n))
        if (TableUtils::MergeCells(DataBase(), TableUID(), {n, i, n + a, i + 1}) != kSuccess) return -1;
  for (int32 i = 0; i < model->RowCount(); ++i)
    for (int32 n = columns - 1; n >= 0; --n)
      if (int32 a = mSource->GetColumnSpan(n, i))
        if (TableUtils::MergeCells(DataBase(), TableUID(), {i, n, i + 1, n + a}) != kSuccess) return -1;
  return 0;
}

int16 CInTableBuild::BuildPictures(int32 fRows, int32 fColumns) {
  int32 f = mTable.FirstDataRow();
  for (int32 r = 0; r < fRows; ++r) {
    int32 row = r + f;
    double extra = 0.0;
    for (int32 i = 0; i < fColumns; ++i) {
      const CInTableColumn* column = mTable.FindColumn(i, row);
      if (!column) return -1;
      if (!column->mIsPicture || !mSource->GetCellText(i, r)) continue;
      double wanted = Measure(column->mText.c_str());
      if (!Differs(wanted, 0.0)) continue;
      PMRect cell;
      if (mTable.GetCellBounds(i, 1, row, 0, cell) != 0) return -1;
      double need = wanted - cell.Height();
      if (need > kTolerance && !(extra > need + kTolerance)) extra = need;
    }
    if (Differs(extra, 0.0) && SetRowHeight(row, GetRowHeight(row) + extra) != 0) return -1;
    for (int32 i = 0; i < fColumns; ++i) {
      const CInTableColumn* column = mTable.FindColumn(i, row);
      if (!column) return -1;
      if (!column->mIsPicture || !mSource->GetCellText(i, r)) continue;
      if (int16 result = PictureCell(i, r, row, r == fRows - 1)) return result;
    }
  }
  return 0;
}

// One picture of a picture column: a copy of the column's template frame (the template itself
// for the last data row) is sized, filled, fitted and anchored in the cell.
int16 CInTableBuild::PictureCell(int32 fColumn, int32 fDataRow, int32 fTableRow, bool fLast) {
  const CInTableColumn* column = mTable.FindColumn(fColumn, fTableRow);
  PMRect cell;
  if (!column || mTable.GetCellBounds(fColumn, 1, fTableRow, 0, cell) != 0) return -1;
  UIDRef frame = column->mTemplate;
  if (!fLast) {
    if (int16 r = DuplicateItem(column->mTemplate, frame)) return r;
    mTempItems.mUIDs.push_back(frame.mUID);
  }
  PMRect bounds;
  if (!GetItemBounds(frame, bounds)) return -1;
  double wanted = Measure(column->mText.c_str());
  double height = Differs(wanted, 0.0) ? wanted : bounds.Height();
  if (ResizeItem(frame, bounds.Width(), height) != kSuccess) return -1;
  std::string path = NonNullText(mSource->GetCellText(fColumn, fDataRow));
  int16 placed = mHooks->PlacePicture(static_cast<int32>(frame.mUID), path.c_str(), 1);
  CInPictureBox box;
  if (box.AttachBox(static_cast<int32>(frame.mUID)) != 0) return -1;
  if (!placed) box.ClearPicture();
  if (int16 r = box.ScaleToFrame(mTable.AskColumnValue(fColumn, fTableRow))) return r;
  if (int16 r = PutInline(fColumn, fTableRow, frame)) return r;
  auto& temp = mTempItems.mUIDs;
  temp.erase(std::remove(temp.begin(), temp.end(), frame.mUID), temp.end());
  return 0;
}

int16 CInTableBuild::FillPictures() {
  int32 f = mTable.FirstDataRow();
  int32 rows = std::min(mSource->GetRowCount(), mTable.GetRowCount() - f);
  int32 columns = std::min(mSource->GetColumnCount(), mTable.GetColumnCount());
  for (int32 r = 0; r < rows; ++r)
    for (int32 j = 0; j < columns; ++j) {
      const CInTableColumn* column = mTable.FindColumn(j, r + f);
      if (!column) return -1;
      if (!column->mIsPicture) continue;
      int32 kind = 0;
      mTable.mCellFrameRef = UIDRef();
      if (mTable.FindCellFrame(j, r + f, kind) != 0) return -1;
      if (!mTable.mCellFrameRef.IsValid()) continue;
      int32 frame = static_cast<int32>(mTable.mCellFrameRef.mUID);
      if (mHooks->PlacePicture(frame, NonNullText(mSource->GetCellText(j, r)), 1) && mHooks->WantsFitting()) {
        CInPictureBox box;
        if (box.AttachBox(frame) == 0) (void)box.ScaleToFrame(mTable.AskColumnValue(j, r + f));
      }
    }
  return 0;
}
