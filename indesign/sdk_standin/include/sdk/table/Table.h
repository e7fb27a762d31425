#pragma once
// Tables. A table lives in a story: its <table> element stands in the story's element and is
// anchored at one character of the primary thread (U+E016); its rows hold one cell per column,
// and each cell's text is a thread of the story (dictionary: the table, key: the cell), so
// inline frames in cells are the story's owned items like any other. A cell spanning several
// rows or columns covers the cells of its area: they take no content, have no id and a span of
// 0 x 0. Cells are objects of the table (they carry plug-in data) but no page items: callers
// address them by (row, column) only. The table is laid out at its anchor's line, row by row,
// into the story's frames in thread order (a parcel per frame); a row takes the height of its
// tallest content (composed with TextMetrics.h) or its own height, whichever is more. Areas are
// (top row, left column, bottom row, right column), bottom and right exclusive.
#include "../Commands.h"
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../layout/Layout.h"
#include "../PMString.h"

namespace hosttableiid {
constexpr PMIID kTableModel(46598);  // on tables
constexpr PMIID kCellStyleName(0xCA0B);  // on cell styles
}  // namespace hosttableiid

namespace hosttableclass {
constexpr ClassID kTable(0xB605);
constexpr ClassID kCell(0xB60A);
constexpr ClassID kCellStyle(0xB66A);
}  // namespace hosttableclass

constexpr wchar_t kTableAnchorCharacter = 0xE016;

struct TableArea {
  int32_t mTop, mLeft, mBottom, mRight;
};

// One frame's share of a table: rows [mFirstRow, mEndRow) stand in frame mFrame.
struct TableParcel {
  UID mFrame;
  int32_t mFirstRow, mEndRow;
};

// 46598 on tables.
class ITableModel : public IPMUnknown {
public:
  virtual int32_t RowCount() = 0;
  virtual int32_t ColumnCount() = 0;
  virtual int32_t HeaderRowCount() = 0;  // the table's header rows (its first rows), 0 when none
  virtual UID GetStory() = 0;
  virtual bool16 TakesContent(int32_t fRow, int32_t fColumn) = 0;  // false when covered or outside
  virtual void GetSpan(int32_t fRow, int32_t fColumn, int32_t* fRows, int32_t* fColumns) = 0;
  virtual int32_t GetCellID(int32_t fRow, int32_t fColumn) = 0;  // -1 when none
  // The cell at the address, whose interfaces are its plug-in data's (a reference added); null when none.
  virtual IPMUnknown* QueryCell(int32_t fRow, int32_t fColumn, PMIID fIID) = 0;
  // A cell's text in the story without the return that ends its thread; false for an unknown id.
  virtual bool16 GetCellTextRange(int32_t fCellID, int32_t* fStart, int32_t* fLength) = 0;
  virtual double GetRowHeight(int32_t fRow) = 0;      // as laid out; 0 outside
  virtual double GetColumnWidth(int32_t fColumn) = 0;  // 0 outside
  virtual K2Vector<TableParcel> GetParcels() = 0;      // rows no frame holds are in none
  // The bounds (spread coordinates) of the cell's area at the address, in its parcel's frame;
  // false when no parcel holds its row.
  virtual bool16 GetCellBounds(int32_t fRow, int32_t fColumn, PMRect* fBounds) = 0;
  // The cell's composed lines in its width, and the widest line's measure; false when the
  // cell's text does not fit its parcel (the cell is overset).
  virtual bool16 ComposeCell(int32_t fRow, int32_t fColumn, int32_t* fLines, double* fWidest) = 0;
  virtual int32_t GetRowKind(int32_t fRow) = 0;
};

// 0xCA0B on cell styles.
class ICellStyleName : public IPMUnknown {
public:
  virtual PMString GetName() = 0;
};

// The table commands. Each is one undo step of its name, or a part of the running command
// sequence; a failure (a bad range, an area crossing a merged cell) changes nothing and
// answers kFailure.
class LAYOUTRT_API TableUtils {
public:
  static UID FirstTableOfStory(IDataBase* fDoc, UID fStory);  // kInvalidUID when it has none
  static K2Vector<UID> TablesOfStory(IDataBase* fDoc, UID fStory);
  [[nodiscard]] static ErrorCode InsertRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fHeight);
  [[nodiscard]] static ErrorCode DeleteRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount);
  [[nodiscard]] static ErrorCode InsertColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fWidth);
  [[nodiscard]] static ErrorCode DeleteColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount);
  [[nodiscard]] static ErrorCode ResizeRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fHeight);
  [[nodiscard]] static ErrorCode ResizeColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fWidth);
  [[nodiscard]] static ErrorCode MergeCells(IDataBase* fDoc, UID fTable, const TableArea& fArea);  // covered texts go
  [[nodiscard]] static ErrorCode UnmergeCell(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fColumn);
  [[nodiscard]] static ErrorCode ClearCells(IDataBase* fDoc, UID fTable, const TableArea& fArea);
  [[nodiscard]] static ErrorCode SetCellText(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fColumn, const PMString& fText);
  // Cell overrides: a fill swatch (kInvalidUID: none) and a tint in percent (below 0: none).
  [[nodiscard]] static ErrorCode ApplyCellFill(IDataBase* fDoc, UID fTable, const TableArea& fArea, UID fSwatch, double fTint);
  [[nodiscard]] static ErrorCode ApplyCellStyle(IDataBase* fDoc, UID fTable, const TableArea& fArea, UID fStyle);
  [[nodiscard]] static ErrorCode SetRowKind(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fKind);
  // The document's cell styles (the <cell-style> elements of its workspace), in file order.
  static K2Vector<UID> CellStyles(IDataBase* fDoc);
};
