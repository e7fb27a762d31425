// CInTable: attaching to a table, the module's cell context, the column records and the
// read-only questions about cells.
#include "CInTable.h"

#include <algorithm>

#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "PluginIDs.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/text/Text.h"

namespace {

// The cell that a question to the module's hooks is about. Only CellContextScope writes it; others
// read it through CurrentTableCellContext.
TableCellContext gContext;

}  // namespace

const TableCellContext& CurrentTableCellContext() { return gContext; }

// The former context is saved before the new one is set, so scopes may nest as long as they end in
// reverse order, which local objects do.
CellContextScope::CellContextScope(const TableCellContext& fContext) : mSaved(gContext) { gContext = fContext; }
CellContextScope::~CellContextScope() { gContext = mSaved; }

CInTable::~CInTable() {
  if (mHooks) mHooks->Release();
  if (mSource) mSource->Release();
}

// Queries anew at each call and hands the caller a reference, so the result belongs in an
// InterfacePtr. Null when no table is attached.
ITableModel* CInTable::Model() const { return QueryOn<ITableModel>(mTableRef, hosttableiid::kTableModel); }

// Made at first use and kept until the destructor, so callers must not release it. When the making
// fails, the next call tries again.
IUNI_ModuleHooks* CInTable::Hooks() {
  if (!mHooks) mHooks = ModuleNew<IUNI_ModuleHooks>(kModuleHooksKind);
  return mHooks;
}

UIDRef CInTable::GetStoryRef() const {
  InterfacePtr<ITableModel> model(Model());
  return model ? UIDRef{mDataBase, model->GetStory()} : UIDRef();
}

// The first frame stands for the whole story; a story without frames gives an invalid reference.
UIDRef CInTable::GetStoryFrameRef(const UIDRef& fStory) const {
  K2Vector<UID> frames = fStory.IsValid() ? TextUtils::FramesOfStory(fStory.mDataBase, fStory.mUID) : K2Vector<UID>();
  return frames.empty() ? UIDRef() : UIDRef{fStory.mDataBase, frames[0]};
}

// Takes the UID of a table or of an item whose story holds one. mTableUID and mTableRef change
// together, and on failure both are cleared. mFlags is not read here: that takes RefreshFlags.
int16 CInTable::AttachTable(int32 fUID) {
  mDataBase = FrontDocumentDataBase();
  mDocument = FrontDocumentRef();
  mFitOnly = 0;
  mLacksFrameFlags = 0;
  mTableRef = {mDataBase, static_cast<UID>(fUID)};
  mTableUID = fUID;
  mStoryRef = mFrameRef = mCellFrameRef = UIDRef();
  if (!mDataBase) {
    mTableUID = 0;
    mTableRef = UIDRef();
    return -1;
  }
  if (IsTableUID(mTableRef)) {
    mStoryRef = GetStoryRef();
    mFrameRef = GetStoryFrameRef(mStoryRef);
  } else {
    UIDRef frame{mDataBase, static_cast<UID>(fUID)};
    UID table = FirstTableOfItemStory(frame);
    if (table == kInvalidUID) {
      mTableUID = 0;
      mTableRef = UIDRef();
      return -1;
    }
    // The given frame is kept even if the story begins in another one, and the first table of its
    // story is taken.
    mFrameRef = frame;
    mTableRef = {mDataBase, table};
    mTableUID = static_cast<int32>(table);
    mStoryRef = GetStoryRef();
  }
  // mFitOnly is set only along with mLacksFrameFlags: a frame without the first flag sets both,
  // one that lacks just the other flag sets only mLacksFrameFlags.
  if (TextFrameLacksEitherFlag(mFrameRef) == 1) {
    mLacksFrameFlags = 1;
    if (TextFrameHasFirstFlag(mFrameRef) == 0) mFitOnly = 1;
  }
  return 0;
}

// An item that is not a table comes back as it is, without a check that it is a frame. A table is
// attached to a local object just to learn its frame.
UIDRef CInTable::ItemOrTableFrame(int32 fUID) {
  UIDRef item = FrontItemRef(fUID);
  if (!IsTableUID(item)) return item;
  CInTable table;
  return table.AttachTable(fUID) == 0 ? table.FrameRef() : UIDRef();
}

int16 CInTable::RefreshFlags() {
  if (!Hooks()) return -1;
  // Cleared before the question, so bits of an earlier answer do not linger. Without hooks the old
  // flags stay.
  mFlags = 0;
  return mHooks->GetValue(mTableUID, &mFlags) ? 0 : -1;
}

int32 CInTable::GetRowCount() {
  InterfacePtr<ITableModel> model(Model());
  return model ? model->RowCount() : 0;
}

int32 CInTable::GetColumnCount() {
  InterfacePtr<ITableModel> model(Model());
  return model ? model->ColumnCount() : 0;
}

// Capped by the real rows, so a table of one row with the two-template flag gives 1 and callers
// can loop over existing rows.
int32 CInTable::TemplateRows() const {
  InterfacePtr<ITableModel> model(Model());
  int32 rows = (mFlags & kTableTwoTemplates) ? 2 : 1;
  return model ? std::min(rows, model->RowCount()) : rows;
}

int32 CInTable::FirstDataRow() const { return HasCaption() ? 1 : 0; }

// With two templates, row 0 answers to header row 0 and each later row to 1, so row 5 gives 1.
// With one template it is always 0.
int32 CInTable::HeaderRowOf(int32 fRow) const { return (mFlags & kTableTwoTemplates) && fRow > 0 ? 1 : 0; }

int32 CInTable::AskColumnValue(int32 fColumn, int32 fRow) {
  int32 value = 0;
  if (!Hooks()) return 0;
  // The hooks get 0 for the item and find the cell in the context, so the scope must live until
  // GetValue has returned.
  CellContextScope context({1, fColumn, HeaderRowOf(fRow), mTableUID});
  mHooks->GetValue(0, &value);
  return value;
}

std::string CInTable::AskColumnText(int32 fColumn, int32 fRow) {
  if (!Hooks()) return std::string();
  Made<CString> text(ModuleNew<CString>(kObjString));
  if (!text) return std::string();
  CellContextScope context({1, fColumn, HeaderRowOf(fRow), mTableUID});
  mHooks->GetText(0, text.get());
  // The returned string is built before the locals go, so it does not depend on the CString.
  return NonNullText(text->Get());
}

// The row is first mapped to its header row, so any data row finds its column's record. The
// pointer goes into mColumns and is good only until that vector changes.
const CInTableColumn* CInTable::FindColumn(int32 fColumn, int32 fRow) const {
  int32 header = HeaderRowOf(fRow);
  for (const CInTableColumn& c : mColumns)
    if (c.mHeaderRow == header && c.mColumn == fColumn) return &c;
  return nullptr;
}

int32 CInTable::GetColumnValue(int32 fColumn) {
  // Row 1 stands for the data rows when there are two templates. A column without a record gives
  // 0, the same as a stored 0.
  const CInTableColumn* c = FindColumn(fColumn, (mFlags & kTableTwoTemplates) ? 1 : 0);
  return c ? c->mValue : 0;
}

// Answers 1 when a cell of the template rows spans several columns; row spans do not count. The
// flags are refreshed first because TemplateRows depends on them, and 0 also comes back when they
// cannot be read.
int16 CInTable::GetCellInfo() {
  if (RefreshFlags() != 0) return 0;
  InterfacePtr<ITableModel> model(Model());
  if (!model) return -1;
  for (int32 r = 0; r < TemplateRows(); ++r)
    for (int32 c = 0; c < model->ColumnCount(); ++c) {
      int32 rows = 0, columns = 0;
      model->GetSpan(r, c, &rows, &columns);
      if (columns > 1) return 1;
    }
  return 0;
}

// fEnd lies behind the last character: a start of 40 and a length of 5 give 45. An empty cell has
// fStart equal to fEnd.
int16 CInTable::GetCellTextRange(int32 fRow, int32 fColumn, UID& fStory, int32& fStart, int32& fEnd) {
  InterfacePtr<ITableModel> model(Model());
  int32 id = model ? model->GetCellID(fRow, fColumn) : -1;
  int32 length = 0;
  if (id < 0 || !model->GetCellTextRange(id, &fStart, &length)) return -1;
  fStory = model->GetStory();
  fEnd = fStart + length;
  return 0;
}

// fKind is 0 when the cell has no text range, 1 when its first character anchors a frame without
// text content, and 2 otherwise. mCellFrameRef is set only when an anchored frame is found.
int16 CInTable::FindCellFrame(int32 fColumn, int32 fRow, int32& fKind) {
  fKind = 0;
  UID story = kInvalidUID;
  int32 start = 0, end = 0;
  if (GetCellTextRange(fRow, fColumn, story, start, end) != 0) return -1;
  fKind = 2;
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(mDataBase->Instantiate(story, hosttextiid::kTextModel)));
  // In an empty cell the start position is already outside the cell's text, so nothing is asked
  // there.
  UID owned = text && start < end ? text->GetOwnedItem(start) : kInvalidUID;
  UID frame = owned != kInvalidUID ? ContentOfFrame({mDataBase, owned}) : kInvalidUID;
  if (frame == kInvalidUID) return 0;
  mCellFrameRef = {mDataBase, frame};
  if (!HasTextContent(mCellFrameRef)) fKind = 1;
  return 0;
}

IKVData* CInTable::GetCellData(int32 fColumn, int32 fRow) {
  InterfacePtr<ITableModel> model(Model());
  // The column comes first in this method's arguments, the row first in QueryCell's.
  return model ? static_cast<IKVData*>(model->QueryCell(fRow, fColumn, pixiid::kKVData)) : nullptr;
}

// The cells of the columns stand side by side in the one row, so the rectangle they cover is
// their widths together and the tallest of them high (a cell spanning rows is taller). Summing
// their heights too would reach rows below the row for every cell beyond the first.
int16 CInTable::GetCellBounds(int32 fFirstColumn, int32 fCount, int32 fRow, int32, PMRect& fRect) {
  InterfacePtr<ITableModel> model(Model());
  if (!model) return 1;
  PMRect first;
  double width = 0, height = 0;
  bool any = false;
  // Each step covers the cell's span, at least one column, so a covered cell cannot stall it.
  for (int32 c = fFirstColumn; c < fFirstColumn + fCount && c < model->ColumnCount();) {
    PMRect b;
    if (!model->GetCellBounds(fRow, c, &b)) return 1;
    if (!any) first = b;
    any = true;
    width += b.Width();
    height = std::max(height, b.Height());
    int32 rows = 0, columns = 0;
    model->GetSpan(fRow, c, &rows, &columns);
    c += std::max(1, columns);
  }
  if (!any) return 1;
  // Widths of 50, 30 and 20 with heights of 12, 12 and 24 give a rectangle 100 wide and 24 high,
  // set at the first cell's left and top. fRect is untouched when the method answers 1.
  fRect = {first.mLeft, first.mTop, first.mLeft + width, first.mTop + height};
  return 0;
}

int16 CInTable::CollectCellStyles(std::vector<CInTableStyle>& fStyles) {
  fStyles.clear();
  IDataBase* db = FrontDocumentDataBase();
  if (!db) return -1;
  // Reads the front document's styles, so no table need be attached. A style whose name cannot be
  // queried is left out.
  for (UID style : TableUtils::CellStyles(db)) {
    InterfacePtr<ICellStyleName> name(static_cast<ICellStyleName*>(db->Instantiate(style, hosttableiid::kCellStyleName)));
    if (name) fStyles.push_back({name->GetName(), {db, style}});
  }
  return 0;
}

int16 CInTable::GetCellStyleNames(CString* fList) {
  std::vector<CInTableStyle> styles;
  if (CollectCellStyles(styles) != 0) return -1;
  // A null list is no error; the answer then only tells whether the styles could be collected.
  if (!fList) return 0;
  for (const CInTableStyle& s : styles) {
    fList->Append(s.mName.GetUTF8().c_str());
    fList->AppendRowDelimiter();
  }
  return 0;
}

int32 CInTable::PlaceInCell(int32 fItem) {
  if (mFrameRef.mUID == kInvalidUID) return -1;
  UIDRef item{mDataBase, static_cast<UID>(fItem)};
  InterfacePtr<ITextModel> text(QueryItemTextModel(mFrameRef));
  if (!text || !item.IsValid()) return -1;
  // Inserts ahead of the last character of the primary text of the frame's story: a length of 20
  // gives position 19. The answer is PutInline's own.
  return TextUtils::PutInline(mDataBase, StoryRefOfFrame(mFrameRef).mUID, text->PrimaryLength() - 1, item.mUID, nullptr);
}
