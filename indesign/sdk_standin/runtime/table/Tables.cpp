// Tables: the <table> elements of stories, their grid of cells with spans, their layout into
// the story's frames, and the table commands.
#include "sdk/table/Table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "core/ObjectModel.h"
#include "sdk/text/Text.h"
#include "sdk/text/TextMetrics.h"

namespace rt {

namespace {

using namespace textmetrics;

// A table as its element holds it: rows of cells, and for each address the anchor cell whose
// area covers it.
struct Grid {
  // The element the grid was read from; like the rows and cells, it belongs to the document's
  // tree.
  mxml_node_t* mTable = nullptr;
  std::vector<mxml_node_t*> mRows;
  // Null where a row has fewer cells than the table has columns. Cells covered by a merged one
  // still have their elements here.
  std::vector<std::vector<mxml_node_t*>> mCells;  // [row][column], one per column
  std::vector<double> mWidths;
  // With a cell of 2 rows and 2 columns at 0, 0, all four addresses hold {0, 0}. An address no
  // cell covers holds {-1, -1}.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> mOwner;  // the anchor's address

  int32_t Rows() const { return static_cast<int32_t>(mRows.size()); }
  // The list of widths decides the number of columns, not the cells in the rows.
  int32_t Columns() const { return static_cast<int32_t>(mWidths.size()); }
  bool Inside(int32_t fRow, int32_t fColumn) const { return fRow >= 0 && fRow < Rows() && fColumn >= 0 && fColumn < Columns(); }
  bool IsAnchor(int32_t fRow, int32_t fColumn) const {
    // An anchor is an address that owns itself. The bounds test must come first, since mOwner is
    // indexed without one.
    return Inside(fRow, fColumn) && mOwner[fRow][fColumn] == std::make_pair(fRow, fColumn);
  }
  std::pair<int32_t, int32_t> Span(int32_t fRow, int32_t fColumn) const {
    // {0, 0} tells callers that the address is covered by another cell or lies outside; a real
    // cell has at least 1 and 1.
    if (!IsAnchor(fRow, fColumn)) return {0, 0};
    mxml_node_t* c = mCells[fRow][fColumn];
    // The maximum makes a zero or negative span count as 1.
    return {std::max(1, static_cast<int32_t>(AttrNumber(c, "rows"))), std::max(1, static_cast<int32_t>(AttrNumber(c, "cols")))};
  }
  // Whether a merged cell reaches across the area's border.
  bool Crosses(const TableArea& fArea) const {
    for (int32_t r = 0; r < Rows(); ++r)
      for (int32_t c = 0; c < Columns(); ++c) {
        if (!IsAnchor(r, c)) continue;
        std::pair<int32_t, int32_t> s = Span(r, c);
        // Wholly within the area. With rows 2 to 4 as the area (bottom exclusive), a cell starting
        // at row 1 and two rows high is not in, as 1 is above 2, and not out, as it ends at 3; so
        // it crosses.
        bool in = r >= fArea.mTop && r + s.first <= fArea.mBottom && c >= fArea.mLeft && c + s.second <= fArea.mRight;
        // One side is enough to be clear of the area: ending above or left of it, or starting
        // below or right of it.
        bool out = r + s.first <= fArea.mTop || r >= fArea.mBottom || c + s.second <= fArea.mLeft || c >= fArea.mRight;
        if (!in && !out) return true;
      }
    return false;
  }
};

// Reads numbers until the text ends or something else stands in the way. Their count becomes the
// number of columns.
std::vector<double> Widths(mxml_node_t* fTable) {
  std::vector<double> out;
  std::istringstream in(AttrText(fTable, "widths"));
  for (double w; in >> w;) out.push_back(w);
  return out;
}

// Writes with 12 significant digits; the stream's default of 6 would turn 1234.5678 into 1234.57,
// and sizes would drift with each edit.
void SetNumber(mxml_node_t* fNode, const char* fName, double fValue) {
  std::ostringstream out;
  out.precision(12);
  out << fValue;
  mxmlElementSetAttr(fNode, fName, out.str().c_str());
}

// Writes the list in the form Widths reads, with the precision of SetNumber, such as "72 72 36".
void SetWidths(mxml_node_t* fTable, const std::vector<double>& fWidths) {
  std::ostringstream out;
  out.precision(12);
  for (size_t i = 0; i < fWidths.size(); ++i) out << (i ? " " : "") << fWidths[i];
  mxmlElementSetAttr(fTable, "widths", out.str().c_str());
}

// Takes a snapshot: node pointers into the live tree, and owners worked out from the spans. It
// does not follow later edits, which the commands rely on when they index rows and cells while
// changing the table.
Grid ReadGrid(mxml_node_t* fTable) {
  Grid g;
  g.mTable = fTable;
  g.mWidths = Widths(fTable);
  g.mRows = Elements(fTable, "row");
  size_t columns = g.mWidths.size();
  for (mxml_node_t* row : g.mRows) {
    std::vector<mxml_node_t*> cells = Elements(row, "cell");
    // Brings each row to exactly one entry per column: missing cells become null, and cells beyond
    // the widths are left out.
    cells.resize(columns, nullptr);
    g.mCells.push_back(cells);
  }
  g.mOwner.assign(g.mRows.size(), std::vector<std::pair<int32_t, int32_t>>(columns, {-1, -1}));
  for (int32_t r = 0; r < g.Rows(); ++r)
    for (int32_t c = 0; c < g.Columns(); ++c) {
      // Goes row by row from the top left, so a merged cell claims its area before the covered
      // addresses are reached, and those are then skipped.
      if (g.mOwner[r][c].first >= 0 || !g.mCells[r][c]) continue;
      int32_t rows = std::max(1, static_cast<int32_t>(AttrNumber(g.mCells[r][c], "rows")));
      int32_t cols = std::max(1, static_cast<int32_t>(AttrNumber(g.mCells[r][c], "cols")));
      // Spans are cut at the table's edge: a span of 3 at row 2 of 4 rows covers rows 2 and 3.
      // Where two areas overlap, the first to claim an address keeps it.
      for (int32_t i = r; i < std::min(g.Rows(), r + rows); ++i)
        for (int32_t j = c; j < std::min(g.Columns(), c + cols); ++j)
          if (g.mOwner[i][j].first < 0) g.mOwner[i][j] = {r, c};
    }
  return g;
}

// The widest line and the lines of a text composed into a width.
struct CellLines {
  int32_t mLines = 0;
  double mWidest = 0;
};

// Breaks the text into lines as if each character took the same advance, and measures the longest
// line. The width only decides the breaks; mWidest may be well below it.
CellLines ComposeText(const std::wstring& fText, double fWidth) {
  CellLines out;
  // An empty cell has no lines at all, so it adds no height to its row.
  if (fText.empty()) return out;
  // Characters to a line. The tolerance keeps a width that is an exact multiple of the advance
  // from losing a character to rounding, and the minimum of 1 lets even a column of width 0 move
  // forward.
  int32_t capacity = std::max(1, static_cast<int32_t>(std::floor(fWidth / kAdvance + kTolerance)));
  // The added return ends the last paragraph too, so the search for the next return below always
  // finds one.
  std::wstring text = fText + L"\r";
  for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
    int32_t ret = static_cast<int32_t>(text.find(L'\r', static_cast<size_t>(i)));
    int32_t end = LineEnd(text, i, ret, capacity);
    // Neither the return nor the spaces at the line's end count towards its width.
    int32_t last = std::min(end, ret);
    while (last > i && text[static_cast<size_t>(last - 1)] == L' ') --last;
    ++out.mLines;
    out.mWidest = std::max(out.mWidest, Width(text, i, last));
    // LineEnd must give a position beyond i, or this loop would not end.
    i = end;
  }
  return out;
}

// The first line has a height of its own and the others are one leading apart: three lines take
// kFirstLine plus twice kLeading.
double LinesHeight(int32_t fLines) { return fLines > 0 ? kFirstLine + (fLines - 1) * kLeading : 0.0; }

// The laid-out table: row heights, its origin, and the parcels per frame.
struct Layout {
  // One per row, filled even when the table is not shown in a frame.
  std::vector<double> mHeights;
  std::vector<TableParcel> mParcels;
  std::vector<double> mParcelTop;  // spread coordinates of each parcel's first row
  double mLeft = 0;
};

// A table read once (its grid and its story's text) to compose its cells and lay out its rows.
class TableComposer {
public:
  // The table's parent is its story, whose full text is read once here. The composer does not see
  // later edits; make a new one after a change.
  TableComposer(LayoutDoc* fDoc, mxml_node_t* fTable) : mDoc(fDoc), mGrid(ReadGrid(fTable)), mStory(mxmlGetParent(fTable)) {
    mText = ReadStory(mStory);
  }

  const Grid& G() const { return mGrid; }

  // The cell's text, without its thread's return.
  std::wstring CellText(mxml_node_t* fCell) const {
    // A thread's length counts its closing return, hence the 1 taken off. A cell without a thread
    // gives empty text.
    for (const StoryThread& th : mText.mThreads)
      if (th.mCell == fCell) return mText.mText.substr(static_cast<size_t>(th.mStart), static_cast<size_t>(th.mLength - 1));
    return std::wstring();
  }
  // The result points into this composer's text, so the composer must be kept alive while it is
  // used. Threads without a cell are the story's own text and are passed over.
  const StoryThread* ThreadOf(int32_t fCellID) const {
    for (const StoryThread& th : mText.mThreads)
      if (th.mCell && mDoc->UIDOf(th.mCell) == static_cast<UID>(fCellID)) return &th;
    return nullptr;
  }

  // Sums the widths and stops at the last column. With widths 50, 60 and 70, AreaWidth(1, 5) is
  // 130; AreaWidth(0, n) is the distance from the table's left edge to column n.
  double AreaWidth(int32_t fColumn, int32_t fColumns) const {
    double w = 0;
    for (int32_t j = fColumn; j < std::min(mGrid.Columns(), fColumn + fColumns); ++j) w += mGrid.mWidths[static_cast<size_t>(j)];
    return w;
  }

  // The tallest inline frame anchored in the cell's text.
  double TallestInline(mxml_node_t* fCell) const {
    double tallest = 0;
    for (const StoryThread& th : mText.mThreads) {
      if (th.mCell != fCell) continue;
      // Owned items hang on the story, not on the cell. Their "at" is a position in the story's
      // whole text, so an item belongs to the cell whose thread contains that position.
      for (mxml_node_t* o : Elements(mStory, "owned")) {
        int32_t at = static_cast<int32_t>(AttrNumber(o, "at"));
        mxml_node_t* frame = Child(o, "frame");
        if (at >= th.mStart && at < th.mStart + th.mLength && frame) {
          // Entries 0 and 2 of the bounds are top and bottom; their difference is the height.
          double top = AttrNumber(frame, "bounds", 0), bottom = AttrNumber(frame, "bounds", 2);
          tallest = std::max(tallest, bottom - top);
        }
      }
    }
    return tallest;
  }

  // A merged cell composes into the width of all columns it spans. A covered address gives no
  // lines.
  CellLines Compose(int32_t fRow, int32_t fColumn) const {
    std::pair<int32_t, int32_t> s = mGrid.Span(fRow, fColumn);
    if (s.first == 0) return CellLines();
    return ComposeText(CellText(mGrid.mCells[fRow][fColumn]), AreaWidth(fColumn, s.second));
  }

  Layout Lay() const {
    Layout out;
    for (int32_t r = 0; r < mGrid.Rows(); ++r) {
      // The stored height is a minimum that the content can push up.
      double h = AttrNumber(mGrid.mRows[static_cast<size_t>(r)], "height");
      for (int32_t c = 0; c < mGrid.Columns(); ++c) {
        // Lets only cells of one row raise it: a covered address gives 0 here, and a cell over
        // several rows does not stretch any of them.
        if (mGrid.Span(r, c).first != 1) continue;
        h = std::max({h, LinesHeight(Compose(r, c).mLines), TallestInline(mGrid.mCells[r][c])});
      }
      out.mHeights.push_back(h);
    }
    // The table opens at its anchor's line and continues in the story's later frames.
    UID story = mDoc->UIDOf(mStory);
    int32_t at = static_cast<int32_t>(AttrNumber(mGrid.mTable, "at"));
    // The story's own composition, written with the namespace because the member Compose would
    // hide it.
    Composition composed = rt::Compose(mDoc, story);
    const ComposedLine* anchor = nullptr;
    for (const ComposedLine& line : composed.mLines)
      if (at >= line.mStart && at < line.mEnd) anchor = &line;
    // If no composed line holds the table's position, the table is not shown: the row heights are
    // returned without a parcel.
    if (!anchor) return out;
    std::vector<mxml_node_t*> contents = StoryContents(mDoc, story);
    mxml_node_t* root = mDoc->NodeOf(kDocumentRootUID);
    // The index of the frame holding the anchor's line. If that frame is not found, f ends behind
    // the last one and no parcel is made.
    size_t f = 0;
    while (f < contents.size() && mDoc->UIDOf(mxmlGetParent(contents[f])) != anchor->mFrame) ++f;
    out.mLeft = anchor->mLeft;
    double y = anchor->mTop;
    int32_t r = 0;
    for (; f < contents.size() && r < mGrid.Rows(); ++f) {
      mxml_node_t* frame = mxmlGetParent(contents[f]);
      PMRect b = BoundsOf(frame, root);
      if (out.mParcels.empty()) {
        y = anchor->mTop;
      } else {
        y = b.mTop;
        out.mLeft = b.mLeft;
      }
      TableParcel parcel{mDoc->UIDOf(frame), r, r};
      double top = y;
      // A frame takes the rows that fit; an empty parcel takes one row whatever its height.
      while (r < mGrid.Rows() && (parcel.mEndRow == parcel.mFirstRow || y + out.mHeights[static_cast<size_t>(r)] <= b.mBottom + kTolerance)) {
        // A row too tall for the space left goes to the next frame. With the bottom at 100 and the
        // table at 80, rows of 15 and 15 put the first here, ending at 95, and send the second on.
        // Only in the story's last frame is a first row taken although it does not fit.
        if (y + out.mHeights[static_cast<size_t>(r)] > b.mBottom + kTolerance && f + 1 < contents.size()) break;
        y += out.mHeights[static_cast<size_t>(r)];
        ++r;
        parcel.mEndRow = r;
      }
      // A frame that took no row leaves no parcel. Both lists grow together, as they are read by
      // the same index.
      if (parcel.mEndRow > parcel.mFirstRow) {
        out.mParcels.push_back(parcel);
        out.mParcelTop.push_back(top);
      }
    }
    // Rows left over after the last frame are in no parcel; callers see them as not shown.
    return out;
  }

private:
  LayoutDoc* mDoc;
  Grid mGrid;
  mxml_node_t* mStory;
  StoryText mText;
};

// The table's interface on its node. Nothing is kept between calls: each reads the element again,
// and the layout calls compose the whole table, so answers follow the document but are costly
// inside loops.
class TableModelImpl : public NodeImpl<ITableModel> {
public:
  using NodeImpl::NodeImpl;
  int32_t RowCount() override { return Composer().G().Rows(); }
  int32_t ColumnCount() override { return Composer().G().Columns(); }
  int32_t HeaderRowCount() override { return static_cast<int32_t>(AttrNumber(Node(), "header")); }
  UID GetStory() override { return UIDOf(mxmlGetParent(Node())); }
  bool16 TakesContent(int32_t fRow, int32_t fColumn) override { return Composer().G().IsAnchor(fRow, fColumn) ? 1 : 0; }
  // Gives 0 and 0 for a covered or outside address. Either pointer may be null.
  void GetSpan(int32_t fRow, int32_t fColumn, int32_t* fRows, int32_t* fColumns) override {
    std::pair<int32_t, int32_t> s = Composer().G().Span(fRow, fColumn);
    if (fRows) *fRows = s.first;
    if (fColumns) *fColumns = s.second;
  }
  // -1 when the address is no anchor. An anchor always has a cell element, since ReadGrid gives
  // owners only from existing cells.
  int32_t GetCellID(int32_t fRow, int32_t fColumn) override {
    Grid g = ReadGrid(Node());
    return g.IsAnchor(fRow, fColumn) ? static_cast<int32_t>(UIDOf(g.mCells[fRow][fColumn])) : -1;
  }
  IPMUnknown* QueryCell(int32_t fRow, int32_t fColumn, PMIID fIID) override {
    int32_t id = GetCellID(fRow, fColumn);
    return id > 0 ? this->fBoss->GetDataBase()->Instantiate(static_cast<UID>(id), fIID) : nullptr;
  }
  bool16 GetCellTextRange(int32_t fCellID, int32_t* fStart, int32_t* fLength) override {
    // Held in a variable because the thread found next points into it.
    TableComposer t = Composer();
    const StoryThread* th = t.ThreadOf(fCellID);
    if (!th) return 0;
    if (fStart) *fStart = th->mStart;
    // Leaves out the closing return, so replacing this range keeps the cell's thread in being.
    if (fLength) *fLength = th->mLength - 1;
    return 1;
  }
  // The height as laid out, which may exceed the one stored on the row. Outside the table it is 0.
  double GetRowHeight(int32_t fRow) override {
    Layout l = Composer().Lay();
    return fRow >= 0 && fRow < static_cast<int32_t>(l.mHeights.size()) ? l.mHeights[static_cast<size_t>(fRow)] : 0.0;
  }
  double GetColumnWidth(int32_t fColumn) override {
    Grid g = ReadGrid(Node());
    return fColumn >= 0 && fColumn < g.Columns() ? g.mWidths[static_cast<size_t>(fColumn)] : 0.0;
  }
  K2Vector<TableParcel> GetParcels() override {
    K2Vector<TableParcel> out;
    for (const TableParcel& p : Composer().Lay().mParcels) out.push_back(p);
    return out;
  }
  bool16 GetCellBounds(int32_t fRow, int32_t fColumn, PMRect* fBounds) override {
    TableComposer t = Composer();
    const Grid& g = t.G();
    if (!g.Inside(fRow, fColumn)) return 0;
    Layout l = t.Lay();
    std::pair<int32_t, int32_t> s = g.Span(fRow, fColumn);
    // An address covered by a merged cell is measured as a plain cell of one row and one column.
    s = {std::max(1, s.first), std::max(1, s.second)};
    for (size_t p = 0; p < l.mParcels.size(); ++p) {
      const TableParcel& parcel = l.mParcels[p];
      if (fRow < parcel.mFirstRow || fRow >= parcel.mEndRow) continue;
      double top = l.mParcelTop[p], height = 0;
      for (int32_t r = parcel.mFirstRow; r < fRow; ++r) top += l.mHeights[static_cast<size_t>(r)];
      // A merged cell is cut where its parcel ends: three rows from row 2, in a parcel that ends
      // before row 4, get the heights of rows 2 and 3.
      for (int32_t r = fRow; r < std::min(parcel.mEndRow, fRow + s.first); ++r) height += l.mHeights[static_cast<size_t>(r)];
      double left = (p == 0 ? l.mLeft : BoundsOf(Doc()->NodeOf(parcel.mFrame), Root()).mLeft) + t.AreaWidth(0, fColumn);
      if (fBounds) *fBounds = PMRect{left, top, left + t.AreaWidth(fColumn, s.second), top + height};
      return 1;
    }
    // The row is in no parcel, so it has no place on a page and fBounds is left as it was.
    return 0;
  }
  bool16 ComposeCell(int32_t fRow, int32_t fColumn, int32_t* fLines, double* fWidest) override {
    TableComposer t = Composer();
    CellLines lines = t.Compose(fRow, fColumn);
    // The lines and the widest line are given whatever the result is. The result says something
    // else: whether the cell's row is shown in a frame.
    if (fLines) *fLines = lines.mLines;
    if (fWidest) *fWidest = lines.mWidest;
    Layout l = t.Lay();
    for (const TableParcel& p : l.mParcels)
      if (fRow >= p.mFirstRow && fRow < p.mEndRow) return 1;
    return 0;
  }
  int32_t GetRowKind(int32_t fRow) override {
    Grid g = ReadGrid(Node());
    return fRow >= 0 && fRow < g.Rows() ? static_cast<int32_t>(AttrNumber(g.mRows[static_cast<size_t>(fRow)], "kind")) : 0;
  }

private:
  TableComposer Composer() const { return TableComposer(Doc(), Node()); }
};

class CellStyleNameImpl : public NodeImpl<ICellStyleName> {
public:
  using NodeImpl::NodeImpl;
  PMString GetName() override { return PMString(FromUTF8(AttrText(Node(), "name"))); }
};

// A change of a table's structure as one step: each new, dropped or emptied cell is an edit of
// the story's text, after which the story's positions are re-based (the owned items of cells
// that go or are emptied go with them; those after them, in later cells or threads, move); new
// cells get UIDs and bosses.
class Restructure {
public:
  // The UID is checked here and the outcome kept in mTable. Valid must be asked before the other
  // methods, which use the document and the story without testing them.
  Restructure(IDataBase* fDoc, UID fTable) : mDB(fDoc), mDoc(DocOf(fDoc)) {
    mTable = mDoc ? mDoc->NodeOf(fTable) : nullptr;
    if (!Is(mTable, "table")) {
      mTable = nullptr;
      return;
    }
    mStory = mxmlGetParent(mTable);
  }
  bool Valid() const { return mTable != nullptr; }
  mxml_node_t* Table() const { return mTable; }

  // Comes after the checks and before the first edit: it opens the step, then tells the document
  // that the story is about to change.
  void Begin(const char* fName) {
    mStep.emplace(mDB, fName);
    mDoc->WillChange(mStory);
  }
  mxml_node_t* NewCell(mxml_node_t* fRow, mxml_node_t* fBefore) {
    mxml_node_t* cell = mxmlNewElement(MXML_NO_PARENT, "cell");
    mxmlElementSetAttr(cell, "uid", std::to_string(mDoc->NextUID()).c_str());
    // Without fBefore, adding "after" nothing appends the cell at the end of its row.
    mxmlAdd(fRow, fBefore ? MXML_ADD_BEFORE : MXML_ADD_AFTER, fBefore, cell);
    mNew.push_back(cell);
    // The cell must already be in the tree, because its position is read from the story's text.
    // One unit goes in where there was none. Re-basing at once keeps the positions right for the
    // next cell.
    Rebase(*mDoc, mStory, nullptr, {CellRange({cell}).first, 0, 1, true});  // its return
    return cell;
  }
  void Drop(mxml_node_t* fElement) {  // a row or a cell
    // Measured before the deletion; afterwards the cells have no thread to measure.
    std::pair<int32_t, int32_t> range = CellRange(Is(fElement, "cell") ? std::vector<mxml_node_t*>{fElement} : Elements(fElement, "cell"));
    // The document must let go of the nodes before they are freed.
    mDoc->Forget(fElement);
    mxmlDelete(fElement);
    Rebase(*mDoc, mStory, nullptr, {range.first, range.second, 0});
  }
  void Empty(mxml_node_t* fCell) {
    std::pair<int32_t, int32_t> range = CellRange({fCell});
    SetElementText(fCell, std::wstring());
    // "Hello" and its return make 6 units, of which 5 go.
    Rebase(*mDoc, mStory, nullptr, {range.first, range.second - 1, 0});  // its return stays
  }
  [[nodiscard]] ErrorCode Finish() {
    // New cells become known to the document once all of them stand in the tree, and still inside
    // the step.
    for (mxml_node_t* c : mNew) mDoc->Adopt(c);
    ErrorCode e = mStep->End();
    mStep.reset();
    return e;
  }

private:
  // The text of the cells, which follow each other in the story: its start and length.
  std::pair<int32_t, int32_t> CellRange(const std::vector<mxml_node_t*>& fCells) const {
    int32_t start = -1, length = 0;
    for (const StoryThread& th : ReadStory(mStory).mThreads) {
      // Threads come in the order of the text, so the first match gives the start and the lengths
      // add up to one unbroken range. No match gives a start of -1.
      if (std::find(fCells.begin(), fCells.end(), th.mCell) == fCells.end()) continue;
      if (start < 0) start = th.mStart;
      length += th.mLength;
    }
    return {start, length};
  }

  IDataBase* mDB;
  LayoutDoc* mDoc;
  mxml_node_t* mTable = nullptr;
  mxml_node_t* mStory = nullptr;
  std::vector<mxml_node_t*> mNew;
  // Set between Begin and Finish only, so a command refused by its checks opens no step.
  std::optional<ChangeStep> mStep;
};

// With a limit of 5, two from index 3 fit and two from index 4 do not. A count of 0 is refused.
bool RangeFits(int32_t fAt, int32_t fCount, int32_t fLimit) { return fAt >= 0 && fCount > 0 && fAt + fCount <= fLimit; }

// The area must hold at least one cell and lie within the table; bottom and right are exclusive.
bool AreaFits(const Grid& fGrid, const TableArea& fArea) {
  return fArea.mTop >= 0 && fArea.mLeft >= 0 && fArea.mTop < fArea.mBottom && fArea.mLeft < fArea.mRight &&
         fArea.mBottom <= fGrid.Rows() && fArea.mRight <= fGrid.Columns();
}

// A whole-table band of rows or columns: no merged cell may cross its border.
TableArea RowBand(const Grid& fGrid, int32_t fAt, int32_t fCount) { return {fAt, 0, fAt + fCount, fGrid.Columns()}; }
TableArea ColumnBand(const Grid& fGrid, int32_t fAt, int32_t fCount) { return {0, fAt, fGrid.Rows(), fAt + fCount}; }

// The frame of the structure commands. fChange runs twice on one grid: first with null, when it
// must only test and change nothing, then with the Restructure to do the work. A refusal therefore
// leaves the document as it was. The second result is not looked at, so all conditions belong in
// the first run.
template <class F>
ErrorCode Change(IDataBase* fDoc, UID fTable, const char* fName, F fChange) {
  Restructure change(fDoc, fTable);
  if (!change.Valid()) return kFailure;
  Grid g = ReadGrid(change.Table());
  if (!fChange(g, nullptr)) return kFailure;  // the check alone
  change.Begin(fName);
  fChange(g, &change);
  return change.Finish();
}

// The cells of a text that the table commands may edit: the anchors inside the area.
template <class F>
void ForAnchors(const Grid& fGrid, const TableArea& fArea, F fDo) {
  // Covered addresses are skipped, so a merged cell is visited once, and only if its top-left
  // address lies in the area.
  for (int32_t r = fArea.mTop; r < fArea.mBottom; ++r)
    for (int32_t c = fArea.mLeft; c < fArea.mRight; ++c)
      if (fGrid.IsAnchor(r, c)) fDo(r, c, fGrid.mCells[r][c]);
}

}  // namespace

UID FrameOfCellIndex(LayoutDoc* fDoc, mxml_node_t* fStory, int32_t fIndex) {
  for (const StoryThread& th : ReadStory(fStory).mThreads) {
    // The cell's closing return still belongs to it, so a position right behind the text finds the
    // cell.
    if (!th.mCell || fIndex < th.mStart || fIndex >= th.mStart + th.mLength) continue;
    mxml_node_t* row = mxmlGetParent(th.mCell);
    TableComposer t(fDoc, mxmlGetParent(row));
    // The row's number is its place among the table's rows, which is what the parcels count in.
    int32_t r = static_cast<int32_t>(std::find(t.G().mRows.begin(), t.G().mRows.end(), row) - t.G().mRows.begin());
    for (const TableParcel& p : t.Lay().mParcels)
      if (r >= p.mFirstRow && r < p.mEndRow) return p.mFrame;
    // The cell exists but its row is in no frame.
    return kInvalidUID;
  }
  return kInvalidUID;
}

void RegisterTableClasses() {
  Registry& r = Registry::Get();
  // The two implementations take this number and the next one; the pairs below must use the same
  // numbers.
  const uint32_t first = 0x3D10;  // the table implementations
  r.RegisterImpl(MakeImpl<TableModelImpl>(first));
  r.RegisterImpl(MakeImpl<CellStyleNameImpl>(first + 1));
  r.DefineClass(hosttableclass::kTable, kInvalidClass);
  r.AddPair(hosttableclass::kTable, hosttableiid::kTableModel, ImplementationID(first));
  r.DefineClass(hosttableclass::kCell, kInvalidClass);
  r.DefineClass(hosttableclass::kCellStyle, kInvalidClass);
  r.AddPair(hosttableclass::kCellStyle, hosttableiid::kCellStyleName, ImplementationID(first + 1));
}

}  // namespace rt

using namespace rt;

// In the order of the <table> elements in the story. Empty when the UID is not a story of the
// document.
K2Vector<UID> TableUtils::TablesOfStory(IDataBase* fDoc, UID fStory) {
  K2Vector<UID> out;
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* story = d ? d->NodeOf(fStory) : nullptr;
  if (!Is(story, "story")) return out;
  for (mxml_node_t* t : Elements(story, "table")) out.push_back(d->UIDOf(t));
  return out;
}

UID TableUtils::FirstTableOfStory(IDataBase* fDoc, UID fStory) {
  K2Vector<UID> all = TablesOfStory(fDoc, fStory);
  return all.empty() ? kInvalidUID : all[0];
}

ErrorCode TableUtils::InsertRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fHeight) {
  return Change(fDoc, fTable, "Insert Rows", [&](const Grid& g, Restructure* fDo) {
    // fAt may equal the number of rows, which appends. Inside the table, the band from fAt to the
    // end shows whether a merged cell spans the insertion line: with a cell over rows 1 and 2,
    // inserting at 2 is refused and at 1 allowed.
    if (!fDo) return fAt >= 0 && fAt <= g.Rows() && fCount > 0 && fHeight >= 0 && !(fAt > 0 && fAt < g.Rows() && g.Crosses(RowBand(g, fAt, g.Rows() - fAt)));
    mxml_node_t* before = fAt < g.Rows() ? g.mRows[static_cast<size_t>(fAt)] : nullptr;
    for (int32_t i = 0; i < fCount; ++i) {
      mxml_node_t* row = mxmlNewElement(MXML_NO_PARENT, "row");
      SetNumber(row, "height", fHeight);
      // The row must join the table before it gets cells, since NewCell looks for each cell's
      // position in the story's text.
      mxmlAdd(g.mTable, before ? MXML_ADD_BEFORE : MXML_ADD_AFTER, before, row);
      for (int32_t c = 0; c < g.Columns(); ++c) fDo->NewCell(row, nullptr);
    }
    return true;
  });
}

ErrorCode TableUtils::DeleteRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount) {
  return Change(fDoc, fTable, "Delete Rows", [&](const Grid& g, Restructure* fDo) {
    // The count must stay below the number of rows, so at least one row is left.
    if (!fDo) return RangeFits(fAt, fCount, g.Rows()) && fCount < g.Rows() && !g.Crosses(RowBand(g, fAt, fCount));
    // The grid is the one read before the deletions, so the indices do not shift as rows go.
    for (int32_t i = 0; i < fCount; ++i) fDo->Drop(g.mRows[static_cast<size_t>(fAt + i)]);
    return true;
  });
}

ErrorCode TableUtils::InsertColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fWidth) {
  return Change(fDoc, fTable, "Insert Columns", [&](const Grid& g, Restructure* fDo) {
    if (!fDo)
      return fAt >= 0 && fAt <= g.Columns() && fCount > 0 && fWidth >= 0 &&
             !(fAt > 0 && fAt < g.Columns() && g.Crosses(ColumnBand(g, fAt, g.Columns() - fAt)));
    std::vector<double> widths = g.mWidths;
    // Two columns of 30 inserted at 1 into "50 60" give "50 30 30 60". The widths and the cells
    // must change together, because ReadGrid counts columns by the widths.
    widths.insert(widths.begin() + fAt, static_cast<size_t>(fCount), fWidth);
    SetWidths(g.mTable, widths);
    // The new cells go before the cell now at fAt, which has an element even when a merged cell
    // covers it, or at the row's end when fAt is the number of columns.
    for (int32_t r = 0; r < g.Rows(); ++r)
      for (int32_t i = 0; i < fCount; ++i)
        fDo->NewCell(g.mRows[static_cast<size_t>(r)], fAt < g.Columns() ? g.mCells[r][fAt] : nullptr);
    return true;
  });
}

ErrorCode TableUtils::DeleteColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount) {
  return Change(fDoc, fTable, "Delete Columns", [&](const Grid& g, Restructure* fDo) {
    // Keeps at least one column, and refuses to cut through a merged cell.
    if (!fDo) return RangeFits(fAt, fCount, g.Columns()) && fCount < g.Columns() && !g.Crosses(ColumnBand(g, fAt, fCount));
    std::vector<double> widths = g.mWidths;
    widths.erase(widths.begin() + fAt, widths.begin() + fAt + fCount);
    SetWidths(g.mTable, widths);
    // Cells are taken from the grid as first read, so fAt + i stays right while earlier ones are
    // dropped.
    for (int32_t r = 0; r < g.Rows(); ++r)
      for (int32_t i = 0; i < fCount; ++i) fDo->Drop(g.mCells[r][fAt + i]);
    return true;
  });
}

ErrorCode TableUtils::ResizeRows(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fHeight) {
  return Change(fDoc, fTable, "Resize Rows", [&](const Grid& g, Restructure* fDo) {
    // The height set here is the row's minimum; Lay still lets taller content push the row up.
    if (!fDo) return RangeFits(fAt, fCount, g.Rows()) && fHeight >= 0 && std::isfinite(fHeight);
    for (int32_t i = 0; i < fCount; ++i) SetNumber(g.mRows[static_cast<size_t>(fAt + i)], "height", fHeight);
    return true;
  });
}

ErrorCode TableUtils::ResizeColumns(IDataBase* fDoc, UID fTable, int32_t fAt, int32_t fCount, double fWidth) {
  return Change(fDoc, fTable, "Resize Columns", [&](const Grid& g, Restructure* fDo) {
    if (!fDo) return RangeFits(fAt, fCount, g.Columns()) && fWidth >= 0 && std::isfinite(fWidth);
    std::vector<double> widths = g.mWidths;
    // Columns fAt up to, not including, fAt + fCount get the same width. Text in them breaks anew
    // at the next composition.
    std::fill(widths.begin() + fAt, widths.begin() + fAt + fCount, fWidth);
    SetWidths(g.mTable, widths);
    return true;
  });
}

ErrorCode TableUtils::MergeCells(IDataBase* fDoc, UID fTable, const TableArea& fArea) {
  return Change(fDoc, fTable, "Merge Cells", [&](const Grid& g, Restructure* fDo) {
    // With no merged cell across the border, the top-left address must be an anchor: a cell
    // covering it from above or from the left would cross.
    if (!fDo) return AreaFits(g, fArea) && !g.Crosses(fArea);
    ForAnchors(g, fArea, [&](int32_t r, int32_t c, mxml_node_t* fCell) {
      // Merged cells lying wholly in the area lose their spans first, so that the new cell is the
      // only one with a span there.
      mxmlElementDeleteAttr(fCell, "rows");
      mxmlElementDeleteAttr(fCell, "cols");
      // The text of the top-left cell is kept and that of the others is dropped. Their elements
      // stay, which lets UnmergeCell bring the cells back.
      if (r != fArea.mTop || c != fArea.mLeft) fDo->Empty(fCell);
    });
    mxml_node_t* anchor = g.mCells[fArea.mTop][fArea.mLeft];
    // A span of 1 is written as no attribute, the same as an unmerged cell.
    if (fArea.mBottom - fArea.mTop > 1) mxmlElementSetAttr(anchor, "rows", std::to_string(fArea.mBottom - fArea.mTop).c_str());
    if (fArea.mRight - fArea.mLeft > 1) mxmlElementSetAttr(anchor, "cols", std::to_string(fArea.mRight - fArea.mLeft).c_str());
    return true;
  });
}

ErrorCode TableUtils::UnmergeCell(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fColumn) {
  return Change(fDoc, fTable, "Unmerge Cells", [&](const Grid& g, Restructure* fDo) {
    std::pair<int32_t, int32_t> s = g.Span(fRow, fColumn);
    // Refuses an address that is covered or outside, where the span is 0, and a cell that is not
    // merged at all.
    if (!fDo) return s.first > 0 && (s.first > 1 || s.second > 1);
    // Without the spans the covered cells own their addresses again; after a MergeCells they come
    // back empty.
    mxmlElementDeleteAttr(g.mCells[fRow][fColumn], "rows");
    mxmlElementDeleteAttr(g.mCells[fRow][fColumn], "cols");
    return true;
  });
}

ErrorCode TableUtils::ClearCells(IDataBase* fDoc, UID fTable, const TableArea& fArea) {
  return Change(fDoc, fTable, "Clear Cells", [&](const Grid& g, Restructure* fDo) {
    // Merged cells may cross the border here, as no spans change: one that starts in the area is
    // emptied whole, and one that starts outside is left alone.
    if (!fDo) return AreaFits(g, fArea);
    ForAnchors(g, fArea, [&](int32_t, int32_t, mxml_node_t* fCell) { fDo->Empty(fCell); });
    return true;
  });
}

// Goes through the text command rather than Change, since the structure stays and only the
// characters of one thread are replaced.
ErrorCode TableUtils::SetCellText(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fColumn, const PMString& fText) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* table = d ? d->NodeOf(fTable) : nullptr;
  if (!Is(table, "table")) return kFailure;
  Grid g = ReadGrid(table);
  // A covered address is refused, because its text would not show.
  if (!g.IsAnchor(fRow, fColumn)) return kFailure;
  InterfacePtr<ITableModel> model(static_cast<ITableModel*>(fDoc->Instantiate(fTable, hosttableiid::kTableModel)));
  int32_t start = 0, length = 0;
  if (!model || !model->GetCellTextRange(static_cast<int32_t>(d->UIDOf(g.mCells[fRow][fColumn])), &start, &length)) return kFailure;
  // Empty text into an empty cell is a success without an edit.
  if (length == 0 && fText.Text().empty()) return kSuccess;
  return TextUtils::ReplaceText(fDoc, model->GetStory(), start, length, fText);
}

ErrorCode TableUtils::ApplyCellFill(IDataBase* fDoc, UID fTable, const TableArea& fArea, UID fSwatch, double fTint) {
  return Change(fDoc, fTable, "Cell Fill", [&](const Grid& g, Restructure* fDo) {
    if (!fDo) return AreaFits(g, fArea) && std::isfinite(fTint);
    ForAnchors(g, fArea, [&](int32_t, int32_t, mxml_node_t* fCell) {
      // The two settings are independent: kInvalidUID leaves the fill as it is and a negative tint
      // leaves the tint, so a tint of -1 changes the swatch alone.
      if (fSwatch != kInvalidUID) mxmlElementSetAttr(fCell, "fill", std::to_string(fSwatch).c_str());
      if (fTint >= 0) SetNumber(fCell, "tint", fTint);
    });
    return true;
  });
}

ErrorCode TableUtils::ApplyCellStyle(IDataBase* fDoc, UID fTable, const TableArea& fArea, UID fStyle) {
  return Change(fDoc, fTable, "Cell Style", [&](const Grid& g, Restructure* fDo) {
    // The UID must be a cell style of the document before it is written to any cell.
    if (!fDo) return AreaFits(g, fArea) && fDoc->GetClass(fStyle) == hosttableclass::kCellStyle;
    ForAnchors(g, fArea, [&](int32_t, int32_t, mxml_node_t* fCell) { mxmlElementSetAttr(fCell, "style", std::to_string(fStyle).c_str()); });
    return true;
  });
}

ErrorCode TableUtils::SetRowKind(IDataBase* fDoc, UID fTable, int32_t fRow, int32_t fKind) {
  return Change(fDoc, fTable, "Row Kind", [&](const Grid& g, Restructure* fDo) {
    // The kind is stored as a number without being interpreted; only negative values are refused.
    if (!fDo) return fRow >= 0 && fRow < g.Rows() && fKind >= 0;
    mxmlElementSetAttr(g.mRows[static_cast<size_t>(fRow)], "kind", std::to_string(fKind).c_str());
    return true;
  });
}

// The styles in the order they stand in the workspace; empty when fDoc has no layout document
// behind it.
K2Vector<UID> TableUtils::CellStyles(IDataBase* fDoc) {
  K2Vector<UID> out;
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* workspace = d ? Child(d->NodeOf(kDocumentRootUID), "workspace") : nullptr;
  for (mxml_node_t* s : Elements(workspace, "cell-style")) out.push_back(d->UIDOf(s));
  return out;
}
