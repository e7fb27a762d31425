#pragma once
// CInTableBuild: one build of a table from a module's data set. CInTable::BuildTable makes it
// inside the build's command sequence and it is gone when the build returns. It keeps what only
// a build needs (the copies of template frames still to delete, the document's cell styles,
// the repeated-column group, the measures of the column distribution) and the build's steps;
// the table it works on is borrowed.
#include <string>
#include <vector>

#include "CInTable.h"

struct CInTableColumnGeometry {
  double mWidth = 0, mContent = 0, mUnused = 0;
  int16 mMeasured = 0;
  int32 mLines = 0;
};

struct CInTableDistribution {
  double mLastShare = 0, mLineHeight = 0;
  std::vector<CInTableColumnGeometry> mColumnGeometry;
};

class CInTableBuild {
public:
  // The table has its source and hooks and is attached to a document.
  CInTableBuild(CInTable& fTable, IUNI_TableData* fDataSet);
  CInTableBuild(const CInTableBuild&) = delete;
  CInTableBuild& operator=(const CInTableBuild&) = delete;

  // The whole build, 0 or -1 (or a step's own code); the copies made for it are deleted.
  int16 Run();

private:
  friend struct CInTableBuildTestPeer;  // tests reach the build's steps through it

  int16 BuildFull();
  int16 BuildFillOnly();
  int16 CollectColumns(int16 fNoCopy);
  int16 FindRepeatColumns(int32& fFirst, int32& fCount);
  int16 LayoutRepeatColumns();
  int16 FitRowCount();
  int16 CellFormatting();
  int16 FillTexts();
  int16 ImportTaggedText(const std::string& fText, int32 fRow, int32 fColumn, int16 fUTF8);
  int16 MergeCells();
  int16 BuildPictures(int32 fRows, int32 fColumns);
  int16 PictureCell(int32 fColumn, int32 fDataRow, int32 fTableRow, bool fLast);
  int16 FillPictures();

  // Cells and rows.
  int16 SetRowHeight(int32 fRow, double fHeight);
  double GetRowHeight(int32 fRow);
  int16 ApplyCellStyle(const std::wstring& fName, int32 fColumn, int32 fRow);
  int32 ApplyCellFill(const TableArea& fArea, UID fSwatch, const double* fTint);
  int16 SetRowKind(int32 fRow, int16 fValue);
  int16 ClearRow(int32 fRow);
  int16 DuplicateItem(const UIDRef& fItem, UIDRef& fCopy);
  int16 PutInline(int32 fColumn, int32 fRow, const UIDRef& fItem);
  int16 DeleteTempItems();

  // The frame and the column widths.
  int16 GrowFrame(double fDistance);
  int16 FitFrame(int16 fMode);
  double TableHeight();
  int16 DistributeColumns();
  int16 MeasureAndSetWidths(int32 fPass);
  double MeasureCell(int32 fColumn, int32 fRow, int32& fLines);
  void ResizeColumn(int32 fColumn, double fWidth);

  IDataBase* DataBase() const { return mTable.mDataBase; }
  UID TableUID() const { return mTable.mTableRef.mUID; }

  CInTable& mTable;
  IUNI_TableData* mDataSet;
  IUNI_TableSource* mSource;  // the table's
  IUNI_ModuleHooks* mHooks;   // the table's
  std::vector<CInTableStyle> mStyles;
  UIDList mTempItems;
  int32 mRepeatFirst = -1, mRepeatCount = 0;
  CInTableDistribution mDistribution;
};
