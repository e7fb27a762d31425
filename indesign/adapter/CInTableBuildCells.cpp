// CInTableBuild: the cell and row operations of a build, and the copies it made.
#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "CInTableBuild.h"
#include "sdk/text/Text.h"

int16 CInTableBuild::SetRowHeight(int32 fRow, double fHeight) {
  return TableUtils::ResizeRows(DataBase(), TableUID(), fRow, 1, fHeight) == kSuccess ? 0 : -1;
}

double CInTableBuild::GetRowHeight(int32 fRow) {
  InterfacePtr<ITableModel> model(mTable.Model());
  return model ? model->GetRowHeight(fRow) : 0.0;
}

int16 CInTableBuild::ApplyCellStyle(const std::wstring& fName, int32 fColumn, int32 fRow) {
  if (mStyles.empty()) (void)CInTable::CollectCellStyles(mStyles);
  for (const CInTableStyle& s : mStyles)
    if (s.mName.Text() == fName)
      return TableUtils::ApplyCellStyle(DataBase(), TableUID(), {fRow, fColumn, fRow + 1, fColumn + 1}, s.mStyle.mUID) == kSuccess ? 0 : -1;
  return -1;
}

int32 CInTableBuild::ApplyCellFill(const TableArea& fArea, UID fSwatch, const double* fTint) {
  if (fSwatch == kInvalidUID || !DataBase()) return 1;
  return TableUtils::ApplyCellFill(DataBase(), TableUID(), fArea, fSwatch, fTint ? *fTint : -1.0);
}

int16 CInTableBuild::SetRowKind(int32 fRow, int16 fValue) {
  return TableUtils::SetRowKind(DataBase(), TableUID(), fRow, fValue) == kSuccess ? 0 : -1;
}

int16 CInTableBuild::ClearRow(int32 fRow) {
  if (!DataBase()) return 1;
  return TableUtils::ClearCells(DataBase(), TableUID(), {fRow, 0, fRow + 1, mTable.GetColumnCount()}) == kSuccess ? 0 : -1;
}

// A copy made by the program's own duplicate, so the user's clipboard keeps what it holds.
int16 CInTableBuild::DuplicateItem(const UIDRef& fItem, UIDRef& fCopy) {
  if (!fItem.IsValid()) return -1;
  UID copy = LayoutUtils::DuplicateItem(fItem.mDataBase, fItem.mUID, 0, 0);
  if (copy == kInvalidUID) return -1;
  fCopy = {fItem.mDataBase, copy};
  return 0;
}

int16 CInTableBuild::PutInline(int32 fColumn, int32 fRow, const UIDRef& fItem) {
  UID story = kInvalidUID;
  int32 start = 0, end = 0;
  PMRect bounds;
  if (mTable.GetCellTextRange(fRow, fColumn, story, start, end) != 0 || !GetItemBounds(fItem, bounds)) return -1;
  return TextUtils::PutInline(DataBase(), story, start, fItem.mUID, nullptr) == kSuccess ? 0 : -1;
}

int16 CInTableBuild::DeleteTempItems() {
  if (mTempItems.mUIDs.empty()) return 0;
  if (ProcessListCommand3842(mTempItems) != 0) return -1;
  mTempItems.mUIDs.clear();
  return 0;
}
