// The host adapter's documents across in this process, the plug-in without a tool module:
// sections of the page numbering, frames copied from a page of another document (the source
// left as it was, neither clipboard touched), copy and paste through the program's scrap, and
// object libraries on real library files.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CInLayoutHelpers.h"
#include "CIndesignMain.h"
#include "PluginInProcess.h"
#include "TestFiles.h"
#include "IUNI_PointerList.h"
#include "UString.h"
#include "sdk/HostRuntime.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"
#include "sdk/layout/LayoutView.h"
#include "sdk/layout/Sections.h"
#include "sdk/library/Library.h"
#include "sdk/select/Selection.h"
#include "sdk/text/Text.h"

namespace {

// Three pages: 31 | 41 42; one text frame on page 31, three frames on page 41.
const char kSource[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="source" next-uid="90">
  <setup page-width="500" page-height="800"/>
  <layers><layer uid="10" name="Main"/><layer uid="11" name="Art"/></layers>
  <spreads>
    <spread uid="30"><page uid="31"/><frame uid="50" layer="11" bounds="100 60 200 260"><text uid="51" story="80"/></frame></spread>
    <spread uid="40"><page uid="41"/><page uid="42"/>
      <frame uid="60" layer="10" bounds="10 10 50 50"/>
      <frame uid="61" layer="10" bounds="40 30 90 70"/>
      <frame uid="62" layer="11" bounds="20 5 30 100"/>
    </spread>
  </spreads>
  <stories><story uid="80"><p>Hello</p></story></stories>
</layout-document>
)";

// A library: "Logo" 100 x 50 standing at (20, 10) of its page, "Box" 30 x 30.
std::string Library(const std::string& fName, double fLogoWidth) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-library format="1" name=")" + fName + R"(" next-id="3">
  <asset id="1" name="Logo"><scrap origin="0 0"><layers><layer uid="10" name="Main"/></layers><stories/>
    <frame uid="5" layer="10" bounds="10 20 60 )" + std::to_string(20 + fLogoWidth) + R"("/></scrap></asset>
  <asset id="2" name="Box"><scrap origin="0 0"><frame uid="5" layer="7" bounds="0 0 30 30"/></scrap></asset>
</layout-library>
)";
}

// The plug-in's text-command hook on a class of its own, as the program's text commands find it.
const char kBindings[] = R"(<bindings>
  <class id="0xA7158"><bind iid="0x12D" impl="0xA713B"/></class>
</bindings>
)";

// Page 31 (100 x 200 pixels in the view) with a text frame, page 41 on the next spread.
const char kDropDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="drop" next-uid="90">
  <setup page-width="400" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads>
    <spread uid="30"><page uid="31"/><frame uid="50" layer="10" bounds="40 40 200 360"><text uid="51" story="80"/></frame></spread>
    <spread uid="40"><page uid="41"/></spread>
  </spreads>
  <stories><story uid="80"><p>Hello world</p></story></stories>
</layout-document>
)";

class AdapterAcross : public PluginWithoutModuleSuite<AdapterAcross> {
public:
  static constexpr const char* kBindings = ::kBindings;

protected:
  void SetUp() override {
    mDocs = static_cast<IOS_Document*>(sMain->NewObject(kHostObjDocument, 0));
    mLayout = static_cast<IOS_LayoutHelpers*>(sMain->NewObject(kHostObjLayoutHelpers, 0));
    mSource = mDir.File("source.lhd");
    ASSERT_TRUE(TestWriteText(mSource, kSource));
  }
  void TearDown() override {
    mDocs->Release();
    mLayout->Release();
    for (IDataBase* d : DocumentUtils::OpenDocuments()) DocumentUtils::Close(d);
    while (LibraryUtils::Count() > 0) LibraryUtils::Close(LibraryUtils::At(0));
  }

  int32 Open(const std::string& fPath, int32 fFlags = 0) {
    int32 handle = -7;
    EXPECT_EQ(mDocs->OpenDocument(fPath.c_str(), fFlags, &handle), 0) << fPath;
    return handle;
  }
  int32 NewTarget() {
    int32 handle = -7;
    EXPECT_EQ(mDocs->NewDocument(0, "800", "600", 0, &handle), 0);
    return handle;
  }
  static IDataBase* Doc(int32 fHandle) { return DocumentUtils::FromHandle(fHandle); }
  static PMRect Bounds(IDataBase* fDoc, UID fItem) {
    InterfacePtr<IGeometry> g(static_cast<IGeometry*>(fDoc->Instantiate(fItem, hostlayoutiid::kGeometry)));
    return g ? g->GetBounds() : PMRect();
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (int32 p = 1; p <= mLayout->GetPageCount(); ++p) {
      CString label;
      EXPECT_EQ(mLayout->GetPageLabel(p, &label), 0);
      out.push_back(label.Get() ? label.Get() : "");
    }
    return out;
  }
  static std::string Bytes(const std::string& fPath) {
    std::vector<unsigned char> b = TestReadFile(fPath);
    return std::string(b.begin(), b.end());
  }
  static void SetClipboardText(const char* fText) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(fText) + 1);
    memcpy(GlobalLock(block), fText, strlen(fText) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  static std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(cannot open)";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  }
  // A fixed-value object of the plug-in, in points.
  struct Fixed {
    explicit Fixed(double fValue = 0) : p(static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0))) { p->SetDouble(fValue); }
    ~Fixed() { p->Release(); }
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;
    double Get() const { return p->GetDouble(); }
    IOS_FixedValue* p;
  };
  static std::vector<UID> ListUIDs(IUNI_PointerList* fList) {
    std::vector<UID> out;
    for (int32 i = 0; i < fList->Count(); ++i) out.push_back(static_cast<UID>(reinterpret_cast<uintptr_t>(fList->GetAt(i))));
    return out;
  }

  IOS_Document* mDocs = nullptr;
  IOS_LayoutHelpers* mLayout = nullptr;
  TestTempDir mDir;
  std::string mSource;
};

// Redraw, and a switch of the markers, repaint the front document's layout window; without a
// front document nothing is repainted.
TEST_F(AdapterAcross, RedrawRepaintsTheFrontWindow) {
  struct Shell : IHostShell {
    HWND mView = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    IDataBase* mDoc = nullptr;
    ~Shell() override { DestroyWindow(mView); }
    HWND MainWindow() override { return nullptr; }
    int16_t Alert(const PMString&, const std::vector<PMString>&, bool) override { return 1; }
    void Quit() override {}
    void MenusChanged() override {}
    HWND ViewOf(IDataBase* fDoc) override { return fDoc && fDoc == mDoc ? mView : nullptr; }
  } shell;
  ASSERT_TRUE(shell.mView);
  auto repainted = [&] {
    RECT dirty;
    bool any = GetUpdateRect(shell.mView, &dirty, FALSE) != 0;
    ValidateRect(shell.mView, nullptr);
    return any;
  };
  HostRuntime::SetShell(&shell);
  int32 doc = Open(mSource);
  shell.mDoc = Doc(doc);
  repainted();
  EXPECT_EQ(mLayout->Redraw(), 0);
  EXPECT_TRUE(repainted());
  for (int16 on : {1, 0}) {
    EXPECT_EQ(mLayout->SetShowMarkers(on), 0);
    EXPECT_TRUE(repainted()) << on;
    EXPECT_EQ(mLayout->GetShowMarkers(), on);
  }
  ASSERT_EQ(mDocs->CloseDocument(doc), 0);
  EXPECT_EQ(mLayout->Redraw(), 0);
  EXPECT_FALSE(repainted());
  HostRuntime::SetShell(nullptr);
}

// The view option goes to the application's.
TEST_F(AdapterAcross, TheViewOptionReachesTheApplication) {
  InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IViewOption> option(static_cast<IViewOption*>(app->QueryInterface(hostiid::kViewOption)));
  ASSERT_TRUE(option);
  for (int32 value : {3, 0, -2}) {
    EXPECT_EQ(mLayout->SetViewOption(value), 0);
    EXPECT_EQ(option->GetValue(), value);
  }
}

// A section starts where it is set, names its pages from its start behind its prefix, is
// changed in place when set again there, is undone as one step and is saved with the document.
TEST_F(AdapterAcross, SectionsNumberThePages) {
  int32 doc = Open(mSource);
  EXPECT_EQ(mLayout->IsSectionStart(1), 1);  // the first page always starts one
  EXPECT_EQ(mLayout->IsSectionStart(2), 0);
  EXPECT_EQ(mLayout->IsSectionStart(4), -1);
  EXPECT_EQ(mLayout->IsSectionStart(0), -1);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(mLayout->SetSection(2, 5, 0, "A-", nullptr), 0);
  EXPECT_EQ(mLayout->IsSectionStart(2), 1);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "A-5", "A-6"}));
  ASSERT_EQ(mLayout->SetSection(2, 9, 1, "B", ""), 0);  // the same section, changed
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "B9", "B10"}));
  InterfacePtr<ISectionList> sections(static_cast<ISectionList*>(Doc(doc)->Instantiate(kDocumentRootUID, hostdociid::kSectionList)));
  ASSERT_TRUE(sections);
  EXPECT_EQ(sections->Count(), 1);
  EXPECT_EQ(mLayout->SetSection(4, 1, 0, "", ""), -1);
  EXPECT_EQ(mLayout->SetSection(3, 0, 0, "", ""), -1);
  ASSERT_TRUE(DocumentUtils::Undo(Doc(doc)));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "A-5", "A-6"}));
  ASSERT_EQ(mDocs->SaveDocument(doc), 0);
  EXPECT_NE(Bytes(mSource).find(R"(<section page="41" start="5" prefix="A-" marker="" option="0" />)"), std::string::npos) << Bytes(mSource);
  ASSERT_EQ(mDocs->CloseDocument(doc), 0);
  Open(mSource);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "A-5", "A-6"}));
}

// One frame is copied alone, three frames as three new items, each into the front document's
// current spread with the common top-left corner at (top, left) of its current page, as one
// undo step; a text frame gets a story of its own. The source file is not opened for good.
TEST_F(AdapterAcross, CopyItemsFromDocumentCopiesThePagesFrames) {
  int32 target = NewTarget();
  IDataBase* db = Doc(target);
  const std::string before = Bytes(mSource);
  SetClipboardText("the user's words");
  struct {
    int32 mPage;
    size_t mCount;
  } cases[] = {{1, 1}, {2, 3}};
  std::set<UID> seen;
  std::vector<UID> copies;
  for (const auto& c : cases) {
    IUNI_PointerList list;
    ASSERT_EQ(mDocs->CopyItemsFromDocument(mSource.c_str(), c.mPage, 0, 20, 30, &list), 0) << c.mPage;
    copies = ListUIDs(&list);
    ASSERT_EQ(copies.size(), c.mCount) << c.mPage;
    PMRect all = Bounds(db, copies[0]);
    for (UID uid : copies) {
      EXPECT_TRUE(seen.insert(uid).second) << uid;
      EXPECT_EQ(db->GetClass(uid), hostlayoutclass::kFrame) << uid;
      PMRect b = Bounds(db, uid);
      all.mLeft = std::min(all.mLeft, b.mLeft);
      all.mTop = std::min(all.mTop, b.mTop);
    }
    EXPECT_DOUBLE_EQ(all.mLeft, 30) << c.mPage;
    EXPECT_DOUBLE_EQ(all.mTop, 20) << c.mPage;
    EXPECT_EQ(DocumentUtils::OpenDocuments().size(), 1u) << c.mPage;
  }
  UID text = TextUtils::StoryOfFrame(db, *seen.begin());
  InterfacePtr<ITextModel> story(static_cast<ITextModel*>(db->Instantiate(text, hosttextiid::kTextModel)));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->GetText(0, 5).GetUTF8(), "Hello");
  EXPECT_EQ(Bounds(db, *seen.begin()).Width(), 200);  // sizes kept
  EXPECT_EQ(DocumentUtils::LastUndoName(db).GetUTF8(), "Copy from document");
  ASSERT_TRUE(DocumentUtils::Undo(db));  // the three copies go, the one of page 1 stays
  for (UID uid : copies) EXPECT_EQ(db->GetClass(uid), kInvalidClass) << uid;
  EXPECT_EQ(db->GetClass(*seen.begin()), hostlayoutclass::kFrame);
  EXPECT_EQ(Bytes(mSource), before);
  EXPECT_EQ(ClipboardText(), "the user's words");

  IUNI_PointerList list;
  EXPECT_EQ(mDocs->CopyItemsFromDocument(mDir.File("missing.lhd").c_str(), 1, 0, 0, 0, &list), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(mDocs->CopyItemsFromDocument(mSource.c_str(), 3, 0, 0, 0, &list), 0);  // an empty page copies nothing
  EXPECT_EQ(list.Count(), 0);
  mDocs->CloseDocument(target);
  EXPECT_EQ(mDocs->CopyItemsFromDocument(mSource.c_str(), 1, 0, 0, 0, &list), -1);  // no document in front
}

// A source the user has open, with an unsaved change, stays open as it was: changed, with its
// undo step, not in front; its file keeps its bytes; the program's scrap keeps what it holds.
TEST_F(AdapterAcross, ASourceAlreadyOpenStaysOpenAsItWas) {
  int32 source = Open(mSource, 0);
  IDataBase* src = Doc(source);
  K2Vector<UID> moved;
  moved.push_back(60);
  ASSERT_EQ(LayoutUtils::MoveItemsBy(src, moved, 5, 5), kSuccess);
  const int32 steps = DocumentUtils::UndoCount(src);
  UIDList one(src);
  one.mUIDs.push_back(61);
  ASSERT_TRUE(SelectionUtils::SelectItems(one, kSelectReplace));
  ASSERT_EQ(mLayout->RunSelectionSuiteAction(), 0);  // the user's copy
  InterfacePtr<IScrap> scrap(static_cast<IScrap*>(GetExecutionContextSession()->QueryInterface(hostiid::kScrap)));
  ASSERT_TRUE(scrap);
  ASSERT_EQ(scrap->ItemCount(), 1);
  const std::string before = Bytes(mSource);
  SetClipboardText("kept");

  int32 target = NewTarget();
  IUNI_PointerList list;
  ASSERT_EQ(mDocs->CopyItemsFromDocument(mSource.c_str(), 2, 0, 0, 0, &list), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(DocumentUtils::IsOpen(src));
  EXPECT_EQ(mDocs->IsDocumentSaved(source), 0);
  EXPECT_EQ(DocumentUtils::UndoCount(src), steps);
  EXPECT_DOUBLE_EQ(Bounds(src, 60).mLeft, 15);
  EXPECT_EQ(mDocs->GetFrontDocument(), target);
  EXPECT_EQ(Bytes(mSource), before);
  EXPECT_EQ(ClipboardText(), "kept");
  EXPECT_EQ(scrap->ItemCount(), 1);

  // The scrap pastes into the front window, where the pasted frame becomes the selection.
  ASSERT_EQ(mLayout->RunSelectionSuiteViewAction(), 0);
  UIDList pasted = SelectionUtils::SelectedItems(Doc(target));
  ASSERT_EQ(pasted.mUIDs.size(), 1u);
  EXPECT_EQ(Bounds(Doc(target), pasted.mUIDs[0]).Width(), 40);
  EXPECT_EQ(ClipboardText(), "kept");
  SelectionUtils::DeselectAll(Doc(target));
  EXPECT_EQ(mLayout->RunSelectionSuiteAction(), -1);  // nothing selected to copy
}

// Two real library files: names in library order, the first of a name taken, placing and its
// items' walk and bounds, storing the selection (a failed store keeps the old asset), removing.
TEST_F(AdapterAcross, LibraryTable) {
  std::string a = mDir.File("parts.lhl"), b = mDir.File("more.lhl");
  ASSERT_TRUE(TestWriteText(a, Library("Parts", 100)));
  ASSERT_TRUE(TestWriteText(b, Library("More", 40)));
  int32 doc = Open(mSource);
  IOS_Library* library = static_cast<IOS_Library*>(sMain->NewObject(kHostObjLibrary, 0));
  ASSERT_TRUE(library);
  CString names("untouched");
  EXPECT_EQ(library->GetAssetNames(&names), -1);
  EXPECT_STREQ(names.Get(), "untouched");
  EXPECT_EQ(library->HasAsset("Logo"), 0);
  EXPECT_EQ(mLayout->GetLibraryCount(), 0);

  int32 first = 0, second = 0;
  ASSERT_EQ(mDocs->OpenDocument(a.c_str(), 0, &first), 0);
  ASSERT_EQ(mDocs->OpenDocument(b.c_str(), 0, &second), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(mLayout->GetLibraryCount(), 2);
  EXPECT_EQ(DocumentUtils::OpenDocuments().size(), 1u);
  CString all;
  ASSERT_EQ(library->GetAssetNames(&all), 0);
  CString expected;
  for (const char* name : {"Logo", "Box", "Logo", "Box"}) {
    expected.Append(name);
    expected.AppendRowDelimiter();
  }
  EXPECT_STREQ(all.Get(), expected.Get());

  Fixed h(7), v(9);
  ASSERT_EQ(library->PlaceAsset("Logo", 2, h.p, v.p), 0);
  UID placed = static_cast<UID>(library->GetNextPlacedItem());
  EXPECT_NE(placed, 0u);
  EXPECT_EQ(library->GetNextPlacedItem(), 0);
  EXPECT_EQ(library->GetNextPlacedItem(), 0);
  library->ResetPlacedIteration();
  EXPECT_EQ(static_cast<UID>(library->GetNextPlacedItem()), placed);
  Fixed top, left, width, height;
  ASSERT_EQ(library->GetPlacedBounds(top.p, left.p, width.p, height.p), 0);
  EXPECT_DOUBLE_EQ(width.Get(), 100);  // the first library's Logo
  EXPECT_DOUBLE_EQ(height.Get(), 50);
  EXPECT_DOUBLE_EQ(top.Get(), 9);
  EXPECT_DOUBLE_EQ(left.Get(), 7);
  EXPECT_EQ(library->GetPlacedBounds(top.p, left.p, nullptr, height.p), -1);
  EXPECT_EQ(library->PlaceAsset("Nothing", 1, h.p, v.p), -1);
  EXPECT_EQ(library->PlaceAsset("Logo", 1, nullptr, v.p), -1);
  // Past the last page: placed where the library keeps it (20, 10 of the current page), not moved.
  ASSERT_EQ(library->PlaceAsset("Logo", 9, h.p, v.p), 0);
  ASSERT_EQ(library->GetPlacedBounds(top.p, left.p, width.p, height.p), 0);
  EXPECT_DOUBLE_EQ(top.Get(), 10);
  EXPECT_DOUBLE_EQ(left.Get(), 20);

  IOS_Library* fresh = static_cast<IOS_Library*>(sMain->NewObject(kHostObjLibrary, 0));
  Fixed t(-1), l(-1), w(-1), hh(-1);
  EXPECT_EQ(fresh->GetPlacedBounds(t.p, l.p, w.p, hh.p), 0);
  EXPECT_EQ(t.Get() + l.Get() + w.Get() + hh.Get(), 0);
  EXPECT_EQ(fresh->GetNextPlacedItem(), 0);
  fresh->Release();

  // A store without a selection fails and keeps the old asset, in the library and its file.
  SelectionUtils::DeselectAll(Doc(doc));
  const std::string kept = Bytes(a);
  EXPECT_EQ(library->StoreSelectionAsAsset("Box"), -1);
  EXPECT_EQ(Bytes(a), kept);
  EXPECT_EQ(library->HasAsset("Box"), 1);
  EXPECT_EQ(library->StoreSelectionAsAsset("Nothing"), -1);
  // With the selection: the new asset is stored, then the old one goes.
  UIDList one(Doc(doc));
  one.mUIDs.push_back(62);
  ASSERT_TRUE(SelectionUtils::SelectItems(one, kSelectReplace));
  ASSERT_EQ(library->StoreSelectionAsAsset("Box"), 0);
  std::string stored = Bytes(a);
  EXPECT_EQ(stored.find(R"(<asset id="2")"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"(<asset id="3" name="Box">)"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"(bounds="20 5 30 100")"), std::string::npos) << stored;
  ASSERT_EQ(library->AddSelectionAsAsset("Fresh"), 0);
  EXPECT_EQ(library->HasAsset("Fresh"), 1);
  ASSERT_EQ(library->ForwardAssetByName("Fresh"), 0);
  EXPECT_EQ(library->HasAsset("Fresh"), 0);
  EXPECT_EQ(library->ForwardAssetByName("Fresh"), 0);
  // The stored file opens again as a library, with what was stored.
  while (LibraryUtils::Count() > 0) LibraryUtils::Close(LibraryUtils::At(0));
  ASSERT_EQ(mDocs->OpenDocument(a.c_str(), 0, &first), 0);
  ASSERT_EQ(library->PlaceAsset("Box", 1, h.p, v.p), 0);
  ASSERT_EQ(library->GetPlacedBounds(top.p, left.p, width.p, height.p), 0);
  EXPECT_DOUBLE_EQ(width.Get(), 95);
  library->Release();
}

// Ids end below 2^31 - 1: the asset that would need a next-id the reader refuses is not stored,
// the file stays as it was and still opens; the asset before it is stored.
TEST_F(AdapterAcross, TheLastAssetIdIsRefused) {
  IDataBase* source = Doc(Open(mSource));
  UIDList items(source);
  items.mUIDs.push_back(60);
  struct {
    const char* mNextID;
    ErrorCode mResult;
  } cases[] = {{"2147483645", kSuccess}, {"2147483646", kFailure}};
  for (const auto& c : cases) {
    std::string path = mDir.File(std::string("ids") + c.mNextID + ".lhl"), error;
    std::string text = Library("Parts", 100);
    text.replace(text.find("next-id=\"3\""), 11, std::string("next-id=\"") + c.mNextID + "\"");
    ASSERT_TRUE(TestWriteText(path, text));
    ILibrary* library = LibraryUtils::Open(PMString(path.c_str()).Text(), error);
    ASSERT_NE(library, nullptr) << error;
    K2Vector<int32_t> ids;
    EXPECT_EQ(LibraryUtils::AddItemsAsAsset(library, items, ids), c.mResult) << c.mNextID;
    EXPECT_EQ(library->GetAssets()->Count(), c.mResult == kSuccess ? 3 : 2) << c.mNextID;
    if (c.mResult != kSuccess) {
      EXPECT_EQ(Bytes(path), text) << c.mNextID;
    }
    LibraryUtils::Close(library);
    library = LibraryUtils::Open(PMString(path.c_str()).Text(), error);
    ASSERT_NE(library, nullptr) << c.mNextID << ": " << error;
    EXPECT_EQ(library->GetAssets()->Count(), c.mResult == kSuccess ? 3 : 2) << c.mNextID;
    LibraryUtils::Close(library);
  }
}

// A damaged library does not open and names what is wrong; nothing else opens in its place.
TEST_F(AdapterAcross, DamagedLibrariesAreRefused) {
  std::string good = Library("Parts", 100);
  auto replaced = [&](const std::string& fFrom, const std::string& fTo) {
    std::string text = good;
    text.replace(text.find(fFrom), fFrom.size(), fTo);
    return text;
  };
  struct {
    const char* mWhat;
    std::string mText;
    const char* mError;
  } cases[] = {
      {"cut", good.substr(0, good.size() / 2), "not a library"},
      {"format", replaced("format=\"1\"", "format=\"2\""), "format 2 is not known"},
      {"twice", replaced("id=\"2\"", "id=\"1\""), "asset 1 is there twice"},
      {"id", replaced("id=\"2\"", "id=\"3\""), "an asset's id is not a number from 1 below next-id"},
      {"bounds", replaced("bounds=\"0 0 30 30\"", "bounds=\"0 0 x 30\""), "asset 2: line 1:"},
      {"infinite", replaced("bounds=\"0 0 30 30\"", "bounds=\"0 0 1e999 30\""), "asset 2: line 1: bad value of bounds of <frame>"},
      {"element", replaced("<stories/>", "<page uid=\"9\"/>"), "asset 1: <page> cannot stand in an asset"},
      {"empty", replaced("<frame uid=\"5\" layer=\"7\" bounds=\"0 0 30 30\"/>", ""), "asset 2: it holds no page item"},
      {"stranger", replaced("<asset id=\"2\"", "<spread uid=\"1\"/><asset id=\"2\""), "<spread> cannot stand in a library"},
      // Regression: a scrap's origin was let in whatever it held, and placing the asset made
      // every save of the document fail.
      {"origin-nan", replaced("<scrap origin=\"0 0\"><frame", "<scrap origin=\"nan inf\"><frame"),
       "asset 2: bad value of origin of <scrap>"},
      {"origin-far", replaced("<scrap origin=\"0 0\"><frame", "<scrap origin=\"1e999 0\"><frame"),
       "asset 2: bad value of origin of <scrap>"},
      {"origin-one", replaced("<scrap origin=\"0 0\"><frame", "<scrap origin=\"12\"><frame"),
       "asset 2: bad value of origin of <scrap>"},
  };
  for (const auto& c : cases) {
    std::string path = mDir.File(std::string(c.mWhat) + ".lhl");
    ASSERT_TRUE(TestWriteText(path, c.mText));
    std::string error;
    EXPECT_EQ(LibraryUtils::Open(PMString(path.c_str()).Text(), error), nullptr) << c.mWhat;
    EXPECT_EQ(error.rfind(c.mError, 0), 0u) << c.mWhat << ": " << error;
    int32 handle = -7;
    EXPECT_EQ(mDocs->OpenDocument(path.c_str(), 0, &handle), -1) << c.mWhat;
    EXPECT_EQ(handle, -7) << c.mWhat;
  }
  EXPECT_EQ(LibraryUtils::Count(), 0);
  EXPECT_TRUE(DocumentUtils::OpenDocuments().empty());
}

// Regression: what a store stopped by a kill left beside a library stayed there for good. It goes
// when the library opens; beside a library that does not open it stays for the user.
TEST_F(AdapterAcross, AFileLeftBesideByAStoppedStoreGoesWhenTheLibraryOpens) {
  const std::string good = mDir.File("parts.lhl"), cut = mDir.File("cut.lhl");
  ASSERT_TRUE(TestWriteText(good, Library("Parts", 100)));
  ASSERT_TRUE(TestWriteText(cut, Library("Parts", 100).substr(0, 40)));
  for (const std::string& path : {good, cut}) ASSERT_TRUE(TestWriteText(path + ".saving", Library("Parts", 100)));
  std::string error;
  ILibrary* opened = LibraryUtils::Open(PMString(good.c_str()).Text(), error);
  ASSERT_NE(opened, nullptr) << error;
  EXPECT_FALSE(TestFileExists(good + ".saving"));
  EXPECT_EQ(LibraryUtils::Open(PMString(cut.c_str()).Text(), error), nullptr);
  EXPECT_TRUE(TestFileExists(cut + ".saving"));
  LibraryUtils::Close(opened);
}

// Drops at view points (a document without a window takes the screen as its view: a view
// pixel is 4 points from the margin of 20). Before a drop the target answers 29003; an armed
// drop is taken by the plug-in's hook, and the target is the text frame with its story and hit
// index, or the page under the point with the offsets; an unarmed drop goes into the text.
TEST_F(AdapterAcross, TheDropTargetOfASimulatedDrop) {
  std::string path = mDir.File("drop.lhd");
  ASSERT_TRUE(TestWriteText(path, kDropDoc));
  IDataBase* db = Doc(Open(path, 1));
  sMain->Notify(20009, nullptr, nullptr, 0, 0);  // a drop that is not the module's: nothing armed
  Fixed vertical(-1), horizontal(-1);
  IOS_DropRecord record = {2, -1, -1, -1, vertical.p, horizontal.p, -1};
  EXPECT_EQ(mLayout->GetDropTarget(&record), 29003);
  struct {
    POINT mAt;
    int16 mResult;
    int32 mFrame, mText, mIndex, mPage;
    double mVertical, mHorizontal;
  } cases[] = {
      {{35, 35}, 0, 50, 80, 3, 1, 0, 0},        // 60 60 in the frame: the fourth character
      {{36, 36}, 0, 50, 80, 4, 1, 0, 0},        // 64 64
      {{110, 100}, 0, 0, -1, -1, 1, 320, 360},  // on page 31 beside the frame
      {{160, 30}, 0, 0, -1, -1, 2, 40, 40},     // the next spread starts at 150
      {{130, 30}, -1, -1, -1, -1, -1, -1, -1},  // between the spreads
  };
  for (const auto& c : cases) {
    sMain->Notify(20006, nullptr, nullptr, 0, 0);  // the module armed a drop
    ASSERT_EQ(LayoutViewUtils::DropText(db, c.mAt, PMString("xy")), kSuccess) << c.mAt.x;
    record = {2, -1, -1, -1, vertical.p, horizontal.p, -1};
    vertical.p->SetDouble(-1);
    horizontal.p->SetDouble(-1);
    ASSERT_EQ(mLayout->GetDropTarget(&record), c.mResult) << c.mAt.x;
    if (c.mResult != 0) continue;
    EXPECT_EQ(record.mFrame, c.mFrame) << c.mAt.x;
    EXPECT_EQ(record.mPage, c.mPage) << c.mAt.x;
    EXPECT_EQ(record.mText, c.mText) << c.mAt.x;
    EXPECT_EQ(record.mTextPosition, c.mIndex) << c.mAt.x;
    EXPECT_DOUBLE_EQ(vertical.Get(), c.mVertical) << c.mAt.x;
    EXPECT_DOUBLE_EQ(horizontal.Get(), c.mHorizontal) << c.mAt.x;
  }
  InterfacePtr<ITextModel> story(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  ASSERT_TRUE(story);
  EXPECT_EQ(story->GetText(0, 11).GetUTF8(), "Hello world");  // every armed drop was taken
  EXPECT_EQ(mLayout->GetDropTarget(nullptr), 29002);
  record.mKind = 3;
  EXPECT_EQ(mLayout->GetDropTarget(&record), 29003);

  sMain->Notify(20009, nullptr, nullptr, 0, 0);
  ASSERT_EQ(LayoutViewUtils::DropText(db, {35, 35}, PMString("xy")), kSuccess);
  EXPECT_EQ(story->GetText(0, 13).GetUTF8(), "Helxylo world");
  EXPECT_EQ(LayoutViewUtils::DropText(db, {110, 100}, PMString("xy")), kFailure);  // no text there
}

}  // namespace
