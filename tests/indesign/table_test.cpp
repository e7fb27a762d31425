// Tables: the program's table model in a story (cells as threads, spans, the table commands as
// undo steps), the table data stream, and the host adapter's tables (kind 23) in-process, built
// from module data through the test module's hooks and table source (kinds 20 and 25), checked
// on the saved file.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CInTableBuild.h"
#include "CInTableSuperSlug.h"
#include "HiddenLinkKeys.h"
#include "HooksModuleSuite.h"
#include "InProcessSuite.h"
#include "IUNI_TableSource.h"
#include "ScriptProviders.h"
#include "UString.h"
#include "sdk/Scripting.h"
#include "sdk/StreamUtil.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/select/Selection.h"
#include "sdk/table/Table.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/TaggedText.h"
#include "sdk/text/Text.h"

// A build's frame fit in either mode, where every build fits keeping the top edge.
struct CInTableBuildTestPeer {
  static int16 FitFrame(IOS_Table* fTable, int16 fMode) {
    return CInTableBuild(*static_cast<CInTable*>(fTable), nullptr).FitFrame(fMode);
  }
};

namespace {

// Frame 30 (300 x 200 points, both text-frame flags) shows story 80, whose first paragraph is
// the anchor of table 90: two columns of 100 points, a caption row and a template row. Cell 93
// holds the inline picture frame 60, 40 x 30 points, whose picture (its file is missing) is 80 x
// 30 points at its printed size; frame 40 is a plain text frame.
const char kTableDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="table" next-uid="300">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 300 400"><text uid="31" story="80" flags="3"/></frame>
    <frame uid="40" layer="10" bounds="400 100 440 200"><text uid="41" story="81"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p>&#xE016;</p>
      <table uid="90" at="0" widths="100 100"><row><cell uid="91">Caption</cell><cell uid="92"/></row><row><cell uid="93">&#xFFFC;</cell><cell uid="94">t</cell></row></table>
      <owned at="11" class="0x208" uid="70"><frame uid="60" layer="10" bounds="0 0 30 40"><image uid="61" format="PNG" px="80 30" dpi="72"><link uid="62" path="missing.png" stored="linked"/></image></frame></owned>
    </story>
    <story uid="81"><p>plain</p></story>
  </stories>
</layout-document>
)";

std::string Saved(IDataBase* fDoc, const std::string& fFolder) { return DocumentUtils::FileOf(fDoc)->ToText(TestWideText(fFolder)); }

// The saved file but for the next UID, which a step taken back does not hand out again, and
// the blanks between elements.
std::string SavedContent(IDataBase* fDoc, const std::string& fFolder) {
  std::string text = std::regex_replace(Saved(fDoc, fFolder), std::regex(" next-uid=\"[0-9]+\""), "");
  return std::regex_replace(text, std::regex(">\\s+<"), "><");
}

// The cells' texts of the saved table, row by row ("|" between rows).
std::string SavedCells(const std::string& fSaved) {
  std::string out;
  std::regex row("<row[^>]*>(.*?)</row>"), cell("<cell[^>]*?(?:/>|>([^<]*))");
  for (auto r = std::sregex_iterator(fSaved.begin(), fSaved.end(), row); r != std::sregex_iterator(); ++r) {
    if (!out.empty()) out += "|";
    std::string inner = (*r)[1];
    int n = 0;
    for (auto c = std::sregex_iterator(inner.begin(), inner.end(), cell); c != std::sregex_iterator(); ++c, ++n)
      out += (n ? "," : "") + (*c)[1].str();
  }
  return out;
}

ITableModel* Model(IDataBase* fDoc, UID fTable) {
  return static_cast<ITableModel*>(fDoc->Instantiate(fTable, hosttableiid::kTableModel));
}

class TestDataSet final : public IUNI_TableData {
public:
  explicit TestDataSet(int32 fNeeded, uint8 fFlags = 0) : mNeeded(fNeeded), mFlags(fFlags) {}
  void Release() override {}
  int32 GetDataSetID() override { return 1; }
  int32 GetNeededColumns() override { return mNeeded; }
  uint8 GetCellFlags(int32, int32) override { return mFlags; }

private:
  int32 mNeeded;
  uint8 mFlags;
};

class Tables : public HooksModuleSuite<Tables> {
public:
  static constexpr const char* kName = "Tables";

protected:
  IOS_Table* Table(int32 fUID) {
    IOS_Table* table = static_cast<IOS_Table*>(sMain->NewObject(kHostObjTable, 0));
    EXPECT_EQ(table->AttachTable(fUID), 0) << fUID;
    return table;
  }
  IOS_LayoutHelpers* Helpers() { return static_cast<IOS_LayoutHelpers*>(sMain->NewObject(kHostObjLayoutHelpers, 0)); }
};

TEST_F(Tables, CellsAreThreadsAndCommandsAreUndoSteps) {
  IDataBase* db = Open(kTableDoc);
  InterfacePtr<ITableModel> model(Model(db, 90));
  ASSERT_TRUE(model);
  std::string original = SavedContent(db, mDir.Path());
  EXPECT_EQ(model->RowCount(), 2);
  EXPECT_EQ(model->ColumnCount(), 2);
  EXPECT_EQ(model->GetStory(), 80u);
  EXPECT_EQ(TableUtils::FirstTableOfStory(db, 80), 90u);
  int32_t start = 0, length = 0;
  ASSERT_TRUE(model->GetCellTextRange(model->GetCellID(0, 0), &start, &length));
  EXPECT_EQ(start, 2);  // after the primary thread "\xE016\r"
  EXPECT_EQ(length, 7);
  EXPECT_EQ(model->GetRowHeight(1), 30.0) << "the inline frame is the tallest content";
  EXPECT_EQ(model->GetRowHeight(0), 12.0) << "one line of text";

  // A merged area takes its covered cells' place; an area crossing it is refused.
  ASSERT_EQ(TableUtils::MergeCells(db, 90, {0, 0, 1, 2}), kSuccess);
  int32_t rows = 0, columns = 0;
  model->GetSpan(0, 0, &rows, &columns);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(model->GetCellID(0, 1), -1);
  EXPECT_FALSE(model->TakesContent(0, 1));
  EXPECT_EQ(TableUtils::InsertColumns(db, 90, 1, 1, 50), kFailure) << "through the merged cell";
  EXPECT_EQ(TableUtils::DeleteRows(db, 90, 0, 2), kFailure) << "every row";

  // The inline frame keeps its cell when rows come before it, and goes with its row.
  ASSERT_EQ(TableUtils::InsertRows(db, 90, 1, 2, 5.0), kSuccess);
  ASSERT_EQ(TableUtils::SetCellText(db, 90, 1, 0, PMString("new")), kSuccess);
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  ASSERT_TRUE(model->GetCellTextRange(model->GetCellID(3, 0), &start, &length));
  EXPECT_EQ(text->GetOwnedItem(start), 70u);
  std::string saved = Saved(db, mDir.Path());
  EXPECT_EQ(SavedCells(saved), "Caption,|new,|,|\xEF\xBF\xBC,t") << saved;
  EXPECT_EQ(DocumentUtils::UndoCount(db), 3);
  ASSERT_EQ(TableUtils::DeleteRows(db, 90, 3, 1), kSuccess);
  EXPECT_EQ(text->OwnedIndices().size(), 0u);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(SavedContent(db, mDir.Path()), original);
  EXPECT_EQ(text->OwnedIndices().size(), 1u);
}

// A thread keeps its place among the tables' cells when the story is saved and read back, and
// the inline of a cell after it moves with the cell's text, whether the thread goes in before
// the table or after it, and when it goes again.
TEST_F(Tables, ThreadsKeepTheirPlaceBesideTheCells) {
  IDataBase* db = Open(kTableDoc);
  InterfacePtr<ITableModel> model(Model(db, 90));
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  auto inlineOfCell = [&]() {
    int32_t start = 0, length = 0;
    return model->GetCellTextRange(model->GetCellID(1, 0), &start, &length) ? text->GetOwnedItem(start) : kInvalidUID;
  };
  int32_t total = text->TotalLength();
  ASSERT_EQ(StoryObjectUtils::InsertThread(db, 80, total, 200, 0, PMString("after")), kSuccess);
  ASSERT_EQ(StoryObjectUtils::InsertThread(db, 80, 2, 201, 0, PMString("before")), kSuccess);
  int32_t start = 0, span = 0;
  ASSERT_TRUE(StoryObjectUtils::GetThreadRange(db, 80, 200, 0, &start, &span));
  EXPECT_EQ(start, total + 7) << "after the cells, behind the thread put before them";
  EXPECT_EQ(text->GetText(start, 5).GetUTF8(), "after");
  EXPECT_EQ(inlineOfCell(), 70u);
  ASSERT_EQ(StoryObjectUtils::DeleteThread(db, 80, 201, 0), kSuccess);
  EXPECT_EQ(inlineOfCell(), 70u);
  EXPECT_TRUE(StoryObjectUtils::GetThreadRange(db, 80, 200, 0, &start, &span));
  EXPECT_EQ(start, total);
}

// The stream's reader against forged and foreign streams.
std::vector<uint8_t> StreamBytes(const std::vector<int32_t>& fWords, const std::vector<uint8_t>& fTail = {}) {
  std::vector<uint8_t> out;
  for (int32_t w : fWords)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
  out.insert(out.end(), fTail.begin(), fTail.end());
  return out;
}

TEST(TableStream, ReadsItsOwnAndRefusesForgedStreams) {
  CInTableSuperSlug written;
  written.mHeaderRows = 2;
  for (uint8 i = 0; i < 10; ++i) ASSERT_EQ(written.AddItem(&i, 1), 0);
  MemoryXferBytes sink;
  std::unique_ptr<IPMStream> out(StreamUtil::CreateMemoryWriteStream(&sink));
  ASSERT_EQ(written.ReadWrite(out.get()), 0);
  std::vector<uint8_t> big(2049, 7);
  EXPECT_EQ(written.AddItem(big.data(), 2049), -1) << "beyond an item's capacity";

  std::vector<uint8_t> swapped = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB};
  struct {
    const char* mWhat;
    std::vector<uint8_t> mBytes;
    int16 mResult;
    int32 mItems, mHeaderRows;
  } cases[] = {
      {"its own", sink.Bytes(), 0, 10, 2},
      {"version 1", StreamBytes({1, 1, 2}, {5, 6}), 0, 1, 1},
      {"the other byte order", swapped, 0, 1, 1},
      {"version 3", StreamBytes({3, 0, 1}), -1, 0, 1},
      {"a negative version", StreamBytes({-1, 0}), -1, 0, 1},
      {"header rows 0", StreamBytes({2, 1, 0, 1}, {9}), -1, 0, 1},
      {"an item of 2049 bytes", StreamBytes({2, 1, 1, 2049}, big), -1, 0, 1},
      {"a negative length", StreamBytes({2, 1, 1, -4}), -1, 0, 1},
      {"a count beyond the bytes", StreamBytes({2, 1000000, 1}), -1, 0, 1},
      {"a length beyond the bytes", StreamBytes({2, 1, 1, 8}, {1, 2}), -1, 0, 1},
  };
  for (const auto& c : cases) {
    CInTableSuperSlug read;
    std::unique_ptr<IPMStream> in(StreamUtil::CreatePointerReadStream(c.mBytes.data(), static_cast<int32_t>(c.mBytes.size())));
    EXPECT_EQ(read.ReadWrite(in.get(), static_cast<int32_t>(c.mBytes.size())), c.mResult) << c.mWhat;
    EXPECT_EQ(read.Count(), c.mItems) << c.mWhat;
    EXPECT_EQ(read.mHeaderRows, c.mHeaderRows) << c.mWhat;
  }
  CInTableSuperSlug swappedRead;
  std::unique_ptr<IPMStream> in(StreamUtil::CreatePointerReadStream(swapped.data(), static_cast<int32_t>(swapped.size())));
  ASSERT_EQ(swappedRead.ReadWrite(in.get(), static_cast<int32_t>(swapped.size())), 0);
  EXPECT_EQ(swappedRead.mItems[0].mLength, 2);
  EXPECT_EQ(swappedRead.mItems[0].mBytes[1], 0xBB);

  // Two header rows of five columns: row 1 starts at item 5.
  EXPECT_EQ(written.GetItem(2, 1), &written.mItems[7]);
  EXPECT_EQ(written.GetItem(0, 2), nullptr);
  EXPECT_EQ(written.GetItem(-1, 0), nullptr);
}

// A stream of empty items (each only its length field) holds them in memory in proportion to
// its bytes: 256 KiB made 64K items of 2 KiB each, 128 MB, before.
TEST(TableStream, EmptyItemsTakeMemoryInProportionToTheStream) {
  const int32_t kBytes = 256 * 1024;
  std::vector<int32_t> words = {2, (kBytes - 12) / 4, 1};
  words.resize(static_cast<size_t>(kBytes / 4), 0);
  std::vector<uint8_t> bytes = StreamBytes(words);
  auto privateBytes = []() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return static_cast<double>(counters.PrivateUsage);
  };
  double before = privateBytes();
  CInTableSuperSlug read;
  std::unique_ptr<IPMStream> in(StreamUtil::CreatePointerReadStream(bytes.data(), kBytes));
  ASSERT_EQ(read.ReadWrite(in.get(), kBytes), 0);
  EXPECT_EQ(read.Count(), (kBytes - 12) / 4);
  EXPECT_LT(privateBytes() - before, 32.0 * kBytes) << "bytes held for a stream of " << kBytes;
}

// The table's stream record, written as the plug-in writes per-object data, restores header
// cell 91's data on RefreshTable; a record shorter than the stream's head is refused.
TEST_F(Tables, RefreshRestoresHeaderCellDataFromTheTablesRecord) {
  IDataBase* db = Open(kTableDoc);
  Answers("GetValue 90 -> 1 0\n");
  // One item: the cell data stream of one record under the default key, four bytes.
  const std::vector<uint8_t> cellData = StreamBytes({0x10001, 0x42465112, 4}, {1, 2, 3, 4});
  CInTableSuperSlug stream;
  ASSERT_EQ(stream.AddItem(cellData.data(), static_cast<int32>(cellData.size())), 0);
  MemoryXferBytes sink;
  std::unique_ptr<IPMStream> out(StreamUtil::CreateMemoryWriteStream(&sink));
  ASSERT_EQ(stream.ReadWrite(out.get()), 0);
  IOS_Slug* record = static_cast<IOS_Slug*>(sMain->NewObject(kHostObjSlug, 0));
  ASSERT_EQ(record->OpenSlug(90, kSlugOwnerItem, 0x53505553, 1), 0);

  record->WriteSlugData(sink.Bytes().data(), 8);
  IOS_Table* table = Table(90);
  EXPECT_EQ(table->RefreshTable(), -1) << "a record of 8 bytes";
  record->WriteSlugData(sink.Bytes().data(), static_cast<int32>(sink.Bytes().size()));
  EXPECT_EQ(table->RefreshTable(), 0);
  std::string error, file = mDir.File("saved.lhd");
  ASSERT_TRUE(DocumentUtils::Save(db, TestWideText(file), error)) << error;
  std::vector<unsigned char> bytes = TestReadFile(file);
  std::string saved(bytes.begin(), bytes.end());
  EXPECT_NE(saved.find("<cell uid=\"91\">Caption<data impl=\"0xA7104\">01000100125146420400000001020304</data></cell>"), std::string::npos)
      << saved;
  record->Release();
  table->Release();
}

// A module asked about a template cell writes that cell's data with its own owner kind: the
// record goes to the cell, and the table's data stream follows it in the same step.
TEST_F(Tables, ACellRecordWrittenWhileTheModuleIsAskedKeepsTheTableStreamInStep) {
  IDataBase* db = Open(kTableDoc);
  Answers(R"(GetValue 90 -> 1 0
GetValue 0 -> 1 5 "write 0x4B455931"
WantsStructure -> 0
)");
  IOS_Slug* stream = static_cast<IOS_Slug*>(sMain->NewObject(kHostObjSlug, 0));
  ASSERT_EQ(stream->OpenSlug(90, kSlugOwnerItem, 0x53505553, 1), 0);
  EXPECT_EQ(stream->GetSlugDataLength(), 0);
  IOS_Table* table = Table(90);
  TestDataSet data(2);
  ASSERT_EQ(table->BuildTable(&data), 0) << Calls();
  EXPECT_EQ(table->GetColumnValue(1), 5);
  EXPECT_GT(stream->GetSlugDataLength(), 0) << Calls();
  std::string saved = Saved(db, mDir.Path());
  EXPECT_NE(saved.find("<cell uid=\"91\">Caption<data"), std::string::npos) << saved;
  stream->Release();
  table->Release();
}

// The template rows' merged cells, a frame put into the table's story, and the table continued
// in a second frame, which the first one shrinks to its rows for.
TEST_F(Tables, CellInfoPlaceInCellAndContinueInFrame) {
  IDataBase* db = Open(kTableDoc);
  IOS_Table* table = Table(90);
  EXPECT_EQ(table->GetCellInfo(), 0) << "no flags from the module";
  Answers("GetValue 90 -> 1 0\n");
  EXPECT_EQ(table->GetCellInfo(), 0);
  ASSERT_EQ(TableUtils::MergeCells(db, 90, {0, 0, 1, 2}), kSuccess);
  EXPECT_EQ(table->GetCellInfo(), 1) << "the caption across both columns";

  IOS_Table* unattached = static_cast<IOS_Table*>(sMain->NewObject(kHostObjTable, 0));
  EXPECT_EQ(unattached->PlaceInCell(40), -1);
  unattached->Release();
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  const size_t owned = text->OwnedIndices().size();
  UID loose = LayoutUtils::CreateRectangleFrame(db, 20, PMRect{300, 500, 340, 540});
  ASSERT_NE(loose, kInvalidUID);
  EXPECT_EQ(table->PlaceInCell(static_cast<int32>(loose)), 0);
  EXPECT_EQ(text->OwnedIndices().size(), owned + 1);

  InterfacePtr<IGeometry> frame(static_cast<IGeometry*>(db->Instantiate(30, hostlayoutiid::kGeometry)));
  const double before = frame->GetBounds().Height();
  EXPECT_EQ(table->ContinueInFrame(30), 0) << "its own frame";
  ASSERT_EQ(table->ContinueInFrame(40), 1) << Calls();
  EXPECT_EQ(TextUtils::FramesOfStory(db, 80), (K2Vector<UID>{30, 40}));
  EXPECT_LT(frame->GetBounds().Height(), before) << "as high as its rows";
  table->Release();
}

TEST_F(Tables, AttachesByTableOrFrameAndAnswersItsKind) {
  IDataBase* db = Open(kTableDoc);
  (void)db;
  IOS_Table* byTable = Table(90);
  IOS_Table* byFrame = Table(30);
  IOS_Table* other = static_cast<IOS_Table*>(sMain->NewObject(kHostObjTable, 0));
  EXPECT_EQ(other->AttachTable(40), -1) << "a text frame without a table";
  EXPECT_EQ(other->AttachTable(60), -1) << "a picture frame";
  EXPECT_EQ(byTable->GetTableFlags(), 0) << "before any build";
  EXPECT_EQ(byTable->BuildTable(nullptr), -1);
  IOS_LayoutHelpers* helpers = Helpers();
  EXPECT_EQ(helpers->GetItemKind(90), 4);
  EXPECT_EQ(helpers->IsTable(90), 1);
  EXPECT_EQ(helpers->IsTable(30), 0);
  EXPECT_EQ(helpers->GetFrameOfTable(90), 30);
  EXPECT_EQ(helpers->GetFrameOfTable(40), 40);
  EXPECT_EQ(helpers->IsUnmarkedTextFrame(30), 1) << "its table carries no marker";
  EXPECT_EQ(helpers->IsUnmarkedTextFrame(60), 0);
  CString names;
  EXPECT_EQ(byTable->GetCellStyleNames(&names), 0);
  helpers->Release();
  for (IOS_Table* t : {byTable, byFrame, other}) t->Release();
}

// A table answers for its frame: its layer and its box are those of the frame that shows it, so
// a module walking tables keeps them past the layer filter.
TEST_F(Tables, ATableAnswersWithTheFrameThatShowsIt) {
  Open(kTableDoc);
  IOS_Layer* layer = static_cast<IOS_Layer*>(sMain->NewObject(kHostObjLayer, 0));
  CString name;
  EXPECT_EQ(layer->GetLayerOfItem(90, &name), 0);
  EXPECT_STREQ(name.Get() ? name.Get() : "", "Main");
  layer->Release();
  auto bounds = [&](int32 fUID) {
    IOS_Box* box = static_cast<IOS_Box*>(sMain->NewObject(kHostObjBox, 0));
    std::vector<double> out;
    IOS_FixedValue* v[4];
    for (auto& e : v) e = static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0));
    if (box->AttachBox(fUID) == 0 && box->GetBounds(v[0], v[1], v[2], v[3]) == 0)
      for (auto& e : v) out.push_back(e->GetDouble());
    for (auto& e : v) e->Release();
    box->Release();
    return out;
  };
  EXPECT_EQ(bounds(90), bounds(30));
  EXPECT_EQ(bounds(90).size(), 4u);
}

// Cells of the table selected: the layout helpers collect the table and say what its cell holds
// (an area starting below the first row stands for template row 1), and refuse an area across
// columns.
TEST_F(Tables, TheTableSelectionNamesItsTemplateCell) {
  IDataBase* db = Open(kTableDoc);
  ASSERT_EQ(TableUtils::InsertRows(db, 90, 2, 2, 5.0), kSuccess);  // rows 2 and 3: empty text cells
  IOS_LayoutHelpers* helpers = Helpers();
  const struct {
    const char* mWhat;
    TableArea mArea;
    int16 mResult;
    int32 mKind;
  } cases[] = {
      {"the caption cell: text", {0, 0, 1, 1}, 0, 2},
      {"the template cell: a picture frame", {1, 0, 2, 1}, 0, 1},
      {"two cells of a column", {0, 0, 2, 1}, 0, 2},
      {"two cells of a row", {1, 0, 2, 2}, -1, -1},
      {"row 3 stands for template row 1", {3, 0, 4, 1}, 0, 1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectionUtils::SelectCells(db, 90, c.mArea)) << c.mWhat;
    EXPECT_EQ(helpers->CollectSelection(), 90) << c.mWhat;
    int32 kind = -1;
    EXPECT_EQ(helpers->GetSelectedCellKind(&kind), c.mResult) << c.mWhat;
    EXPECT_EQ(kind, c.mKind) << c.mWhat;
  }
  EXPECT_FALSE(SelectionUtils::SelectCells(db, 90, {0, 0, 5, 1})) << "beyond the rows";
  EXPECT_FALSE(SelectionUtils::SelectCells(db, 30, {0, 0, 1, 1})) << "no table";
  SelectionUtils::DeselectAll(db);
  EXPECT_EQ(helpers->CollectSelection(), 0);
  helpers->Release();
}

// A record of the selected cell (owner kind 7) is the cell's, and writing it renews the table's
// data stream in the same undo step; "KVda" on the application reads the selected table's
// records, and written back they give the header cell its item of the stream again.
TEST_F(Tables, TheSelectedCellsDataAndTheTablesScriptProperty) {
  IDataBase* db = Open(kTableDoc);
  ASSERT_TRUE(SelectionUtils::SelectCells(db, 90, {0, 0, 1, 1}));
  IOS_LayoutHelpers* helpers = Helpers();
  ASSERT_EQ(helpers->CollectSelection(), 90);
  IOS_Slug* cell = static_cast<IOS_Slug*>(sMain->NewObject(kHostObjSlug, 0));
  IOS_Slug* stream = static_cast<IOS_Slug*>(sMain->NewObject(kHostObjSlug, 0));
  ASSERT_EQ(cell->OpenSlug(0, kSlugOwnerTableCell, 0x12514642, 0), 0);
  ASSERT_EQ(stream->OpenSlug(90, kSlugOwnerItem, 0x53505553, 1), 0);
  const uint8 bytes[] = {1, 2, 3, 4};
  cell->WriteSlugData(bytes, 4);
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1);
  const char kCellData[] = "<cell uid=\"91\">Caption<data impl=\"0xA7104\">01000100125146420400000001020304</data></cell>";
  EXPECT_NE(Saved(db, mDir.Path()).find(kCellData), std::string::npos) << Saved(db, mDir.Path());
  EXPECT_GT(stream->GetSlugDataLength(), 16) << "the stream holds the cell's item";

  std::unique_ptr<IScript> application(ScriptUtils::CreateScriptObject(IScript::kApplicationObject, nullptr, kInvalidUID));
  PMString records;
  ASSERT_EQ(ScriptUtils::GetProperty(application.get(), kDataProperty, records), kSuccess);
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Saved(db, mDir.Path()).find(kCellData), std::string::npos);
  EXPECT_EQ(ScriptUtils::SetProperty(application.get(), kDataProperty, records), kSuccess);
  EXPECT_NE(Saved(db, mDir.Path()).find(kCellData), std::string::npos) << "restored from the stream";
  SelectionUtils::DeselectAll(db);
  EXPECT_NE(ScriptUtils::GetProperty(application.get(), kDataProperty, records), kSuccess) << "no table selected";
  for (IOS_Slug* s : {cell, stream}) s->Release();
  helpers->Release();
}

// Caption row and template row (flags 0x200 + 0x400): three data rows land in rows 1 to 3, the
// caption stays; a text equal to the one above shows the column text instead (0x400, which
// the module answers for every column here).
const char kCaptionBuild[] = R"A(GetValue 90 -> 1 1536
GetValue 0 -> 1 1024
GetText 0 -> 1 "(same)"
WantsStructure -> 1
GetFrameMode -> 0
GetRowCount -> 3
GetColumnCount -> 2
GetCellText 0 0 -> 0 "a"
GetCellText 0 1 -> 0 "a"
GetCellText 0 2 -> 0 "c"
GetCellText 1 * -> 0 "x"
)A";

// Column 0 as a picture column: every data row's picture is "p.png".
const char kPictureColumn[] = "GetCellText 0 * -> 0 \"p.png\"\n";

TEST_F(Tables, BuildsFromModuleDataAsOneUndoStep) {
  IDataBase* db = Open(kTableDoc);
  Answers(kCaptionBuild);
  // Without its inline frame, column 0 of the template row is a text column.
  ASSERT_EQ(TableUtils::ClearCells(db, 90, {1, 0, 2, 1}), kSuccess);
  IOS_Table* table = Table(90);
  TestDataSet data(2);
  int32 undo = DocumentUtils::UndoCount(db);
  ASSERT_EQ(table->BuildTable(&data), 0);
  EXPECT_EQ(table->GetTableFlags(), 0x600);
  EXPECT_EQ(DocumentUtils::UndoCount(db), undo + 1) << "one step";
  std::string saved = Saved(db, mDir.Path());
  EXPECT_EQ(SavedCells(saved), "Caption,|a,x|(same),(same)|c,(same)") << saved;
  table->Release();
}

// A tagged cell text is imported into its cell: the text the cell had goes, its link marker
// becomes a hidden link whose text the module gives, its box marker an inline frame in the
// cell; the rest of the table is untouched, and it is one step.
TEST_F(Tables, TaggedCellTextBringsItsLinksAndBoxesIntoTheCell) {
  IDataBase* db = Open(kTableDoc);
  Answers(R"(GetValue 90 -> 1 1536
WantsStructure -> 1
GetRowCount -> 1
GetColumnCount -> 2
GetCellText 0 0 -> 0 "plain"
GetCellText 1 0 -> 0 "A ZORB3_B(pic,b1,c1)oldZORB_E B ANCHBOX_1(pict,30,20,,,1)BOXEND"
HandlesLinkKind pic -> 1
GetLinkText 1 pic b1 c1 -> 0 2 "Quay"
)");
  ASSERT_EQ(TableUtils::ClearCells(db, 90, {1, 0, 2, 1}), kSuccess);  // column 0: a text column
  ASSERT_EQ(TableUtils::SetCellText(db, 90, 1, 1, PMString("old")), kSuccess);
  int32 undo = DocumentUtils::UndoCount(db);
  IOS_Table* table = Table(90);
  TestDataSet data(2, kCellFlagTagged);
  ASSERT_EQ(table->BuildTable(&data), 0) << Calls();
  EXPECT_EQ(DocumentUtils::UndoCount(db), undo + 1);
  std::string saved = Saved(db, mDir.Path());
  EXPECT_EQ(SavedCells(saved), "Caption,|plain,A \xEF\xBB\xBFQuay\xEF\xBB\xBF B \xEF\xBF\xBC") << saved;
  EXPECT_NE(Calls().find("GetLinkText 1 pic b1 c1"), std::string::npos) << Calls();
  InterfacePtr<ITableModel> model(Model(db, 90));
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  int32_t start = 0, length = 0;
  ASSERT_TRUE(model->GetCellTextRange(model->GetCellID(1, 1), &start, &length));
  EXPECT_NE(text->GetOwnedItem(start + length - 1), kInvalidUID) << "the box is the cell's inline";
  table->Release();
}

namespace {

// The start-up services do not run, so the plug-in's main object holds no module hooks object,
// as in the shipped system; the table's data still comes from the test module.
class TablesWithoutHooks : public HooksModuleSuite<TablesWithoutHooks> {
public:
  static constexpr const char* kName = "TablesWithoutHooks";
  static void SetUpTestSuite() { InProcessSuite<TablesWithoutHooks>::SetUpTestSuite(); }
};

}  // namespace

// A tagged cell text without hooks: its link marker becomes a hidden link holding the marker's
// own text, its picture box an inline frame of the cell holding the picture; no marker text is
// left, and the module is not asked for a link text.
TEST_F(TablesWithoutHooks, TaggedCellTextKeepsItsLinksAndInlinePictures) {
  const std::string picture = mDir.File("quay.png");
  ASSERT_TRUE(ImageUtils::WritePNG(TestWideText(picture), 4, 2, std::string(4 * 2 * 4, '\x80')));
  IDataBase* db = Open(kTableDoc);
  Answers("GetValue 90 -> 1 1536\nWantsStructure -> 1\nGetRowCount -> 1\nGetColumnCount -> 2\nGetCellText 0 0 -> 0 \"plain\"\n"
          "GetCellText 1 0 -> 0 \"A ZORB3_B(pic,b1,c1)oldZORB_E B ANCHBOX_1(PICT,30,20," + picture + ",,1)BOXEND\"\n");
  ASSERT_EQ(TableUtils::ClearCells(db, 90, {1, 0, 2, 1}), kSuccess);
  IOS_Table* table = static_cast<IOS_Table*>(sMain->NewObject(kHostObjTable, 0));
  ASSERT_EQ(table->AttachTable(90), 0);
  TestDataSet data(2, kCellFlagTagged);
  ASSERT_EQ(table->BuildTable(&data), 0) << Calls();
  table->Release();
  std::string saved = Saved(db, mDir.Path());
  EXPECT_EQ(SavedCells(saved), "Caption,|plain,A \xEF\xBB\xBFold\xEF\xBB\xBF B \xEF\xBF\xBC") << saved;
  EXPECT_EQ(Calls().find("GetLinkText"), std::string::npos) << Calls();

  IOS_HiddenLink* link = static_cast<IOS_HiddenLink*>(sMain->NewObject(kHostObjHiddenLink, 0));
  ASSERT_EQ(link->AttachStory(30, kLinkKeyFrames, kLinkKeyFrames, -1, -1), 0);
  std::vector<std::string> texts;
  link->ScanLinks();
  while (link->NextLink()) {
    char text[64] = {};
    link->GetLinkedText(text, sizeof text, kTextPlain | kTextUTF8);
    texts.push_back(text);
  }
  link->Release();
  EXPECT_EQ(texts, std::vector<std::string>{"old"});

  InterfacePtr<ITableModel> model(Model(db, 90));
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  int32_t start = 0, length = 0;
  ASSERT_TRUE(model->GetCellTextRange(model->GetCellID(1, 1), &start, &length));
  InterfacePtr<IHierarchy> owned(static_cast<IHierarchy*>(db->Instantiate(text->GetOwnedItem(start + length - 1), hostlayoutiid::kHierarchy)));
  ASSERT_TRUE(owned) << "the box is the cell's inline";
  IOS_PictureBox* box = static_cast<IOS_PictureBox*>(sMain->NewObject(kHostObjPictureBox, 0));
  char path[MAX_PATH * 3] = {};
  EXPECT_EQ(box->AttachBox(static_cast<int32>(owned->GetChildUID(0))), 0);
  EXPECT_EQ(box->GetPicturePathA(path, sizeof path), 0);
  EXPECT_EQ(std::string(path), picture);
  box->Release();
}

// Four data rows of the picture column take three copies of frame 60 and the frame itself,
// each placed by the module, scaled by its calculator to fit the frame (half size, centred
// vertically) and anchored in its cell; no copy is left in the spread, and it is one step.
TEST_F(Tables, BuildsAPictureColumnOfFittedFrames) {
  IDataBase* db = Open(kTableDoc);
  Answers("GetRowCount -> 4\nPlacePicture * * 1 -> 1\n" + std::string(kPictureColumn) + kCaptionBuild);
  std::string before = SavedContent(db, mDir.Path());
  IOS_Table* table = Table(90);
  TestDataSet data(2);
  ASSERT_EQ(table->BuildTable(&data), 0) << Calls();
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1);
  std::string saved = Saved(db, mDir.Path());
  std::regex fitted("<owned [^>]*><frame [^>]*><image [^>]*offset=\"0 7.5\" scale=\"0.5 0.5\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(saved.begin(), saved.end(), fitted), std::sregex_iterator()), 4) << saved;
  // Each in its own row's first cell.
  InterfacePtr<ITableModel> model(Model(db, 90));
  InterfacePtr<ITextModel> text(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  for (int32_t row = 1; row <= 4; ++row) {
    int32_t start = 0, length = 0;
    ASSERT_TRUE(model->GetCellTextRange(model->GetCellID(row, 0), &start, &length));
    EXPECT_NE(text->GetOwnedItem(start), kInvalidUID) << "row " << row;
  }
  std::smatch spread;
  ASSERT_TRUE(std::regex_search(saved, spread, std::regex("<spread uid=\"20\">[\\s\\S]*?</spread>")));
  std::string items = spread.str();
  std::regex frame("<frame ");
  EXPECT_EQ(std::distance(std::sregex_iterator(items.begin(), items.end(), frame), std::sregex_iterator()), 2)
      << "only frames 30 and 40";
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(SavedContent(db, mDir.Path()), before);
  table->Release();
}

TEST_F(Tables, AFailedBuildChangesNothingAndLeavesTheClipboard) {
  IDataBase* db = Open(kTableDoc);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const wchar_t kUserText[] = L"the user's text";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof kUserText);
  memcpy(GlobalLock(block), kUserText, sizeof kUserText);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  std::string before = SavedContent(db, mDir.Path());
  int32 undo = DocumentUtils::UndoCount(db);

  struct {
    const char* mWhat;
    std::string mAnswers;
    uint8 mCellFlags;
    bool mFilterLosesText = false;
  } failing[] = {
      // Cell 93 anchors a graphic frame: a picture column.
      {"a picture the module does not place", kPictureColumn + std::string(kCaptionBuild), 0},
      {"a picture the calculator cannot fit", "PlacePicture * * 1 -> 1\nComputeByMode * * * -> 1\n" + std::string(kPictureColumn) + kCaptionBuild, 0},
      {"tagged text the filter garbles", kCaptionBuild, kCellFlagTagged | kCellFlagUTF8, true},
      {"no table source", "New TableSource -> 1\n", 0},
  };
  for (const auto& f : failing) {
    Answers(f.mAnswers);
    IOS_Table* table = Table(90);
    TestDataSet data(2, f.mCellFlags);
    TaggedTextUtils::SetDropCheckText(f.mFilterLosesText);
    EXPECT_NE(table->BuildTable(&data), 0) << f.mWhat;
    TaggedTextUtils::SetDropCheckText(0);
    EXPECT_EQ(SavedContent(db, mDir.Path()), before) << f.mWhat;
    EXPECT_EQ(DocumentUtils::UndoCount(db), undo) << f.mWhat;
    table->Release();
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE held = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(held))), kUserText);
  GlobalUnlock(held);
  CloseClipboard();
}

// Two template rows (0x200) and two rows too many: only the surplus rows are shrunk before
// they go, so template row 1 keeps its 40 points; fill tints are percentages, a tint text of
// 150% is clamped to 100.
TEST_F(Tables, AFitKeepsTheTemplateRowsAndTintsArePercentages) {
  std::string doc = kTableDoc;
  doc.replace(doc.find("</layout-document>"), std::string::npos,
              "  <workspace uid=\"200\"><swatch uid=\"201\" name=\"Sea\" kind=\"colour\"/></workspace>\n</layout-document>\n");
  IDataBase* db = Open(doc);
  Answers(R"(GetValue 90 -> 1 512
WantsStructure -> 1
GetRowCount -> 1
GetColumnCount -> 2
GetCellText * * -> 0 "x"
GetFillName * * -> 0 "Sea"
GetTintText 0 * -> 0 "150%"
GetTintText 1 * -> 0 "40%"
)");
  ASSERT_EQ(TableUtils::InsertRows(db, 90, 2, 2, 12.0), kSuccess);
  ASSERT_EQ(TableUtils::ResizeRows(db, 90, 1, 1, 40.0), kSuccess);
  IOS_Table* table = Table(90);
  TestDataSet data(2);
  ASSERT_EQ(table->BuildTable(&data), 0) << Calls();
  std::string saved = Saved(db, mDir.Path());
  for (const char* expected : {"<row height=\"40\"", "fill=\"201\" tint=\"100\"", "fill=\"201\" tint=\"40\""})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\n" << saved;
  table->Release();
}

// Fitting the frame to a height: without a break row the frame is as high as the limit; a break
// allowed after row 1 ends the frame below that row, the row staying in the frame.
TEST_F(Tables, AFrameFittedToAHeightEndsBelowItsBreakRow) {
  IDataBase* db = Open(kTableDoc);
  InterfacePtr<ITableModel> model(Model(db, 90));
  InterfacePtr<IGeometry> frame(static_cast<IGeometry*>(db->Instantiate(30, hostlayoutiid::kGeometry)));
  PMRect cell;
  ASSERT_TRUE(model->GetCellBounds(0, 0, &cell));
  double overhead = cell.mTop - frame->GetBounds().mTop + 1;
  const struct {
    const char* mWhat;
    const char* mAnswers;
    double mHeight;
  } cases[] = {
      {"no break row", "", 150.0},
      {"a break after row 1", "IsBreakRow 1 -> 1\n", overhead + model->GetRowHeight(0) + model->GetRowHeight(1)},
  };
  for (const auto& c : cases) {
    Answers(c.mAnswers);
    IOS_Table* table = Table(90);
    IOS_FixedValue* limit = static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0));
    limit->SetDouble(150.0);
    EXPECT_EQ(table->FitFrameToHeight(limit), 1) << c.mWhat;
    EXPECT_DOUBLE_EQ(frame->GetBounds().Height(), c.mHeight) << c.mWhat;
    limit->Release();
    table->Release();
  }
}

// Fitting the frame to the table's rows: mode 1 keeps the frame's top edge, mode 0 its bottom
// edge, the frame and its rows moving down by what the frame lost; either way the frame ends
// below the last row.
TEST_F(Tables, AFrameFittedToItsRowsKeepsItsTopOrItsBottomEdge) {
  const struct {
    int16 mMode;
    double PMRect::*mKeptEdge;
  } cases[] = {{1, &PMRect::mTop}, {0, &PMRect::mBottom}};
  for (const auto& c : cases) {
    IDataBase* db = Open(kTableDoc, "mode" + std::to_string(c.mMode) + ".lhd");  // the front one
    InterfacePtr<ITableModel> model(Model(db, 90));
    InterfacePtr<IGeometry> frame(static_cast<IGeometry*>(db->Instantiate(30, hostlayoutiid::kGeometry)));
    auto lastRowEnd = [&] {
      PMRect cell;
      EXPECT_TRUE(model->GetCellBounds(1, 0, &cell));
      return cell.mTop + model->GetRowHeight(1);
    };
    const PMRect before = frame->GetBounds();
    const double height = lastRowEnd() - before.mTop;
    ASSERT_LT(height, before.Height() - 1.0) << "the rows leave room in the frame";
    IOS_Table* table = Table(90);
    EXPECT_EQ(CInTableBuildTestPeer::FitFrame(table, c.mMode), 0) << c.mMode;
    const PMRect after = frame->GetBounds();
    EXPECT_DOUBLE_EQ(after.Height(), height) << c.mMode;
    EXPECT_DOUBLE_EQ(after.*c.mKeptEdge, before.*c.mKeptEdge) << c.mMode;
    EXPECT_DOUBLE_EQ(lastRowEnd(), after.mBottom) << c.mMode;
    table->Release();
  }
}

// One template row (flags 0x1000 + 0x100: distribute, no height tracking), one data row of
// "aaaa" (24 points) and "bb" (12 points) in two columns of 100: pass 0 keeps 100 + 100, pass 1
// shares the slack 200 - 36 = 164 equally (82 each), pass 2 finds the same share and stops:
// 24 + 82 = 106 and 12 + 82 = 94.
TEST_F(Tables, DistributesColumnWidthsByTheComposedText) {
  IDataBase* db = Open(kTableDoc);
  Answers(R"(GetValue 90 -> 1 4352
WantsStructure -> 1
GetRowCount -> 1
GetColumnCount -> 2
GetCellText 0 0 -> 0 "aaaa"
GetCellText 1 0 -> 0 "bb"
)");
  // Without the caption the template row is row 0, a text cell; the picture row goes.
  ASSERT_EQ(TableUtils::DeleteRows(db, 90, 1, 1), kSuccess);
  IOS_Table* table = Table(90);
  TestDataSet data(2);
  ASSERT_EQ(table->BuildTable(&data), 0);
  InterfacePtr<ITableModel> model(Model(db, 90));
  EXPECT_DOUBLE_EQ(model->GetColumnWidth(0), 106.0);
  EXPECT_DOUBLE_EQ(model->GetColumnWidth(1), 94.0);
  table->Release();
}

}  // namespace
