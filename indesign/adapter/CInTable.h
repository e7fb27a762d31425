#pragma once
// CInTable (host object kind 23): one table of the front document, bound by AttachTable, that
// a module fills from its own data. The module marks up one or two template rows whose cells
// carry per-object data describing each column; BuildTable grows the table to the module's
// data set (through the module hooks, kind 20, and a table data source, kind 25), writes texts
// and pictures, formats, merges and fits the frame, in the steps of a CInTableBuild. Other
// adapters make a local CInTable to resolve a table's frame, cells and cell data. Owned by its
// caller.
#include <string>
#include <vector>

#include "BridgeDocument.h"
#include "CInTableSuperSlug.h"
#include "IOS_Application.h"
#include "IUNI_ModuleHooks.h"
#include "IUNI_TableSource.h"
#include "PluginInterfaces.h"
#include "sdk/table/Table.h"

// Table flags, answered by the module for the table.
enum {
  kTableNoTrackA = 0x80,
  kTableNoTrackB = 0x100,  // height tracking is on when neither is set
  kTableTwoTemplates = 0x200,
  kTableCaption = 0x400,  // with kTableTwoTemplates: row 0 is a fixed caption row
  kTableDistribute = 0x1000,
  kTableDistributeGroup = 0x2000,
};

// Column values, answered by the module per header cell.
enum {
  kColumnRepeat = 0x80,    // the column belongs to the repeated-column group
  kColumnSuppress = 0x400,  // a text equal to the one above shows the column text instead
};

// The per-object data record of the table that holds the table data stream ("SPUS").
enum : uint32 { kTableStreamKey = 0x53505553 };

struct CInTableColumn {
  int32 mIsPicture = 0;
  UIDRef mTemplate;  // a picture column's template frame (a copy made for the build)
  int32 mColumn = 0, mHeaderRow = 0;
  std::string mText;
  int32 mValue = 0;
};

struct CInTableStyle {
  PMString mName;
  UIDRef mStyle;
};

// The module's cell context: the template cell about which the module is being asked.
struct TableCellContext {
  int16 mActive = 0;
  int32 mColumn = 0, mHeaderRow = 0, mTableUID = 0;
};
const TableCellContext& CurrentTableCellContext();
// Sets the cell context for one call into the module and puts back the one it replaced, so a
// call-back that asks about another table leaves the outer question intact. An inactive context
// pauses it while the plug-in opens a table's own records in a call-back (they belong to the
// table, not to the cell asked about).
class CellContextScope {
public:
  explicit CellContextScope(const TableCellContext& fContext);
  ~CellContextScope();
  CellContextScope(const CellContextScope&) = delete;
  CellContextScope& operator=(const CellContextScope&) = delete;

private:
  TableCellContext mSaved;
};

class CInTable : public IOS_Table {
public:
  CInTable() = default;
  ~CInTable() override;
  CInTable(const CInTable&) = delete;
  CInTable& operator=(const CInTable&) = delete;

  void Release() override { delete this; }
  int16 AttachTable(int32 fUID) override;
  int16 Reserved2(int32) override { return 0; }
  int32 GetTableFlags() override { return mFlags; }
  int16 BuildTable(IUNI_TableData* fDataSet) override;
  int32 GetColumnValue(int32 fColumn) override;
  int16 GetCellInfo() override;
  int16 RefreshTable() override;
  int16 Reserved8() override { return 0; }
  int16 Reserved9() override { return 0; }
  int16 ContinueInFrame(int32 fFrameUID) override;
  int16 FitFrameToHeight(IOS_FixedValue* fMaxHeight) override;
  int32 PlaceInCell(int32 fItem) override;
  int16 GetCellStyleNames(CString* fList) override;
  int16 Reserved15(int32, int32) override { return 0; }

  // What other adapters use after AttachTable.
  int16 RefreshFlags();  // the module's flags for the table: 0, or -1 without its hooks
  // 0 with fKind 1 for a cell whose inline frame holds no text (a picture cell), else 2; -1 and
  // fKind 0 when there is no such cell.
  int16 FindCellFrame(int32 fColumn, int32 fRow, int32& fKind);
  const UIDRef& FrameRef() const { return mFrameRef; }
  const UIDRef& TableRef() const { return mTableRef; }
  // The item of the front document, or for a table the frame that shows it (invalid when that
  // table has none): layers and boxes answer for a table with its frame.
  static UIDRef ItemOrTableFrame(int32 fUID);
  // The table data stream: captured from the header cells, kept in the table's own record, and
  // written back into the header cells after the table's structure was rebuilt.
  int16 CaptureHeaderCellData();
  int16 SaveSuperSlug();
  int16 RestoreHeaderCellData();

private:
  friend class CInTableBuild;  // a build's steps work on the table's cells and records

  ITableModel* Model() const;  // a reference added; null when nothing is attached
  IUNI_ModuleHooks* Hooks();
  int32 FirstDataRow() const;  // 1 with a caption row, else 0
  int32 HeaderRowOf(int32 fRow) const;
  bool HeightTracking() const { return (mFlags & (kTableNoTrackA | kTableNoTrackB)) == 0; }
  bool HasCaption() const { return (mFlags & kTableTwoTemplates) && (mFlags & kTableCaption); }
  UIDRef GetStoryRef() const;
  UIDRef GetStoryFrameRef(const UIDRef& fStory) const;

  // Reading.
  int32 GetRowCount();
  int32 GetColumnCount();
  int32 AskColumnValue(int32 fColumn, int32 fRow);
  std::string AskColumnText(int32 fColumn, int32 fRow);
  const CInTableColumn* FindColumn(int32 fColumn, int32 fRow) const;
  IKVData* GetCellData(int32 fColumn, int32 fRow);  // a reference added; null when missing
  int16 GetCellTextRange(int32 fRow, int32 fColumn, UID& fStory, int32& fStart, int32& fEnd);
  int16 GetCellBounds(int32 fFirstColumn, int32 fCount, int32 fRow, int32 fKind, PMRect& fRect);
  int32 TemplateRows() const;  // 2 with kTableTwoTemplates, else 1, at most the table's rows
  static int16 CollectCellStyles(std::vector<CInTableStyle>& fStyles);  // -1 without a document

  // The table data stream.
  int16 LoadSuperSlug();
  int16 WriteCellData(int32 fColumn, int32 fRow, int32 fCount);

  // The frame and its rows.
  int16 SetFrameHeight(double fHeight);
  int16 FindOwnParcel(TableParcel& fParcel);
  int16 MeasureRows(const TableParcel& fParcel, double fLimit, double& fResult, int16 fMode);
  int16 UnmergeAndRestore(int16 fTemplateOnly);

  std::vector<CInTableColumn> mColumns;  // the template cells' records of the last build
  int32 mTableUID = 0;
  IDataBase* mDataBase = nullptr;
  UIDRef mDocument;
  UIDRef mTableRef, mStoryRef, mFrameRef, mCellFrameRef;
  int32 mFlags = 0;
  IUNI_ModuleHooks* mHooks = nullptr;
  IUNI_TableSource* mSource = nullptr;
  CInTableSuperSlug mSuperSlug;
  int32 mFitOnly = 0;
  int16 mLacksFrameFlags = 0;
};
