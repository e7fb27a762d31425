// The page-item iterator and the host call wrappers against the test host's documents, with
// pages, master pages and hidden and locked layers.
#include "IWIN_FileSystemItem.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TestModuleApp.h"
#include "UOS_BoxIterator.h"
#include "UOS_HostCalls.h"
#include "UString.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Forwards to the test host's document object, except that chosen documents refuse to come
// to the front.
class RefusingDocuments : public IOS_Document {
public:
  // The refused ids are copied, so a wrapper keeps the set that was valid when it was made and
  // later changes to the host's set do not reach it.
  RefusingDocuments(IOS_Document* fInner, const std::set<int32>& fRefused) : mInner(fInner), mRefused(fRefused) {}
  // Ends the wrapped object first and then itself; the wrapper comes from new, so one Release per
  // object is the limit and nothing may touch it afterwards.
  void Release() override { mInner->Release(); delete this; }
  int16 IsDocumentSaved(int32 d) override { return mInner->IsDocumentSaved(d); }
  int16 NewDocument(int32 a, const char* b, const char* c, int32 d, int32* e) override { return mInner->NewDocument(a, b, c, d, e); }
  int16 OpenDocument(const char* a, int32 b, int32* c) override { return mInner->OpenDocument(a, b, c); }
  int16 SaveDocument(int32 d) override { return mInner->SaveDocument(d); }
  int16 SaveDocumentAs(const char* a, int32 d) override { return mInner->SaveDocumentAs(a, d); }
  int16 CloseDocument(int32 d) override { return mInner->CloseDocument(d); }
  int16 CloseDocumentEx(int32 d, int32 o) override { return mInner->CloseDocumentEx(d, o); }
  int32 GetDocumentCount() override { return mInner->GetDocumentCount(); }
  // A refused id is answered with -1 before the inner object hears of it, so the document that was
  // in front stays there. Both ways of switching refuse, whichever one the iterator takes.
  int16 ActivateDocument(int32 d) override { return mRefused.count(d) ? -1 : mInner->ActivateDocument(d); }
  int16 SetCurrentDoc(int32 d) override { return mRefused.count(d) ? -1 : mInner->SetCurrentDoc(d); }
  int16 ResetDocumentIteration() override { return mInner->ResetDocumentIteration(); }
  int32 GetNextDocument() override { return mInner->GetNextDocument(); }
  int32 GetFrontDocument() override { return mInner->GetFrontDocument(); }
  int16 GetDocumentPath(int32 d, CString* p) override { return mInner->GetDocumentPath(d, p); }
  int16 ExportPages(int32 d, const char* p, int32 a, int32 b) override { return mInner->ExportPages(d, p, a, b); }
  int16 PrintDocument(int32 d, const char* s, const char* o, int32 a, int32 b) override { return mInner->PrintDocument(d, s, o, a, b); }
  int16 CopyItemsFromDocument(const char* s, int32 a, int32 b, int32 c, int32 d, IUNI_PointerList* e) override {
    return mInner->CopyItemsFromDocument(s, a, b, c, d, e);
  }
  int16 Reserved18(int32 a, int32 b, int32 c, int32 d) override { return mInner->Reserved18(a, b, c, d); }

private:
  IOS_Document* mInner;
  std::set<int32> mRefused;
};

// Swaps in the refusing wrapper only while mRefused holds ids, so the other tests run on the plain
// test host.
class IteratorHost : public TestHost {
public:
  void* NewObject(int32 fKind, int32 fArgument) override {
    void* object = TestHost::NewObject(fKind, fArgument);
    // The object arrives as void*, so it is cast to IOS_Document before wrapping, and the wrapper
    // is cast to that same interface before it becomes void* again; a caller casting back then
    // gets a valid interface pointer.
    if (fKind == kHostObjDocument && object && !mRefused.empty())
      return static_cast<IOS_Document*>(new RefusingDocuments(static_cast<IOS_Document*>(object), mRefused));
    return object;
  }
  std::set<int32> mRefused;
};

// Starts from an emptied frame, so a test that needs a link or the embed state sets it afterwards.
TestFrame Frame(int32 uid, int32 page, bool master, const char* layer) {
  TestFrame f = {};
  f.mUID = uid;
  f.mPage = page;
  f.mMaster = master;
  f.mLayer = layer;
  return f;
}

// One delivered item. The id alone is not enough, since 101 exists in documents 1 and 3; master is
// compared as a number, so the iterator has to answer exactly 1 on a master page.
struct Seen {
  int32 doc, uid, master;
  bool operator==(const Seen& o) const { return doc == o.doc && uid == o.uid && master == o.master; }
};
// Lets gtest print readable lists on a mismatch, such as {1,105,M} for a master page item.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.doc << "," << s.uid << (s.master ? ",M" : "") << "}";
}

class BoxIteratorTest : public ::testing::Test {
protected:
  // The module is started once for the suite; SetUp refills the host's documents before each test,
  // so changes to frames do not carry over.
  static void SetUpTestSuite() {
    sHost = new IteratorHost();
    TestStartModule(sHost, "BoxIterTest");
  }
  static void TearDownTestSuite() {
    // The module goes first, while the host it was started with still exists.
    TestStopModule();
    delete sHost;
  }

  void SetUp() override {
    // The two flags are visible and locked: Hidden fails only the visibility filter, Locked only
    // the lock filter.
    const std::vector<TestLayer> layers = {{"Main", true, false}, {"Hidden", false, false}, {"Locked", true, true}};
    // Document 1: two pages and a master page; an item without a layer is never delivered.
    TestDocument d1 = {1, 2, 1, layers,
                       {Frame(101, 1, false, "Main"), Frame(102, 2, false, "Main"), Frame(103, 1, false, "Hidden"),
                        Frame(104, 2, false, "Locked"), Frame(105, 1, true, "Main"), Frame(106, 1, false, "")}};
    // Document 2 has no pages, only a master page.
    TestDocument d2 = {2, 0, 1, layers, {Frame(201, 1, true, "Main")}};
    // Document 3 reuses an id of document 1: ids belong to their document.
    TestDocument d3 = {3, 1, 0, layers, {Frame(101, 1, false, "Main")}};
    // The order here is the order in which a walk over all documents delivers them.
    sHost->mDocuments = {d1, d2, d3};
    sHost->mFrontDocument = 1;
    sHost->mRefused.clear();
  }

  // Runs one whole walk over picture frames and collects what it delivers. A page of -1 takes
  // every page, any other value just that page.
  static std::vector<Seen> Walk(int16 all, int16 master, int32 page, int16 onlyVisible, int16 locked) {
    std::vector<Seen> out;
    COS_BoxIterator it;
    it.Start(all, master, kBoxIterPictureFrames, page, onlyVisible, locked);
    while (it.Next()) {
      EXPECT_EQ(sHost->mFrontDocument, it.GetDocument());  // items are walked in their own document
      out.push_back({it.GetDocument(), it.GetItem(), it.IsOnMasterPage()});
    }
    // The iterator is still alive here, so master-page mode has to be ended by the Next that
    // answers 0, not by the destructor.
    EXPECT_FALSE(sHost->mMasterPageMode) << "master-page mode left on";
    return out;
  }

  static IteratorHost* sHost;
};
IteratorHost* BoxIteratorTest::sHost = nullptr;

TEST_F(BoxIteratorTest, WalksPagesThenMasterPagesWithLayerFilters) {
  // The filters can be read off document 1: asking for visible and unlocked items drops 103
  // (hidden layer) and 104 (locked layer). Page 2 alone gives 102 and 104, and the master item 105
  // stays out although masters were asked for.
  struct { const char* name; int16 all, master; int32 page; int16 visible, locked; std::vector<Seen> want; } cases[] = {
      {"front, every layer", 0, 0, -1, 0, 1, {{1, 101, 0}, {1, 102, 0}, {1, 103, 0}, {1, 104, 0}}},
      {"front, visible and unlocked, with masters", 0, 1, -1, 1, 0, {{1, 101, 0}, {1, 102, 0}, {1, 105, 1}}},
      {"hidden delivered when visible-only is off", 0, 0, -1, 0, 0, {{1, 101, 0}, {1, 102, 0}, {1, 103, 0}}},
      {"one page ends before the masters", 0, 1, 2, 0, 1, {{1, 102, 0}, {1, 104, 0}}},
      {"all documents in host order", 1, 1, -1, 1, 1,
       {{1, 101, 0}, {1, 102, 0}, {1, 104, 0}, {1, 105, 1}, {2, 201, 1}, {3, 101, 0}}},
  };
  for (const auto& c : cases) {
    // A walk over all documents brings others to the front, so each case begins again from
    // document 1.
    sHost->mFrontDocument = 1;
    EXPECT_EQ(c.want, Walk(c.all, c.master, c.page, c.visible, c.locked)) << c.name;
  }
}

TEST_F(BoxIteratorTest, SkipsADocumentThatCannotComeToTheFront) {
  // Only 201 is missing from the result: the walk goes on to document 3 after the refusal.
  sHost->mRefused = {2};
  EXPECT_EQ((std::vector<Seen>{{1, 101, 0}, {1, 102, 0}, {1, 105, 1}, {3, 101, 0}}), Walk(1, 1, -1, 1, 0));
  // The first document refused: its items are not walked under the previous front document.
  sHost->mFrontDocument = 3;
  sHost->mRefused = {1, 2};
  EXPECT_EQ((std::vector<Seen>{{3, 101, 0}}), Walk(1, 1, -1, 1, 0));
  // Document 3 is already in front, yet a refusal skips it as well, and the walk ends empty
  // instead of failing.
  sHost->mRefused = {1, 2, 3};
  EXPECT_TRUE(Walk(1, 1, -1, 1, 0).empty());
}

TEST_F(BoxIteratorTest, StartRestartsAndStoppingHalfwayLeavesMasterModeOff) {
  COS_BoxIterator it;
  // The second round reuses the finished iterator; both must count 101, 102 and 105, so Start may
  // keep nothing from the walk before.
  for (int round = 0; round < 2; ++round) {
    it.Start(0, 1, kBoxIterPictureFrames, -1, 1, 0);
    int n = 0;
    while (it.Next()) ++n;
    EXPECT_EQ(3, n);
  }
  {
    COS_BoxIterator half;
    half.Start(0, 1, kBoxIterPictureFrames, -1, 1, 0);
    // Stops on 105, the first master item, with the walk unfinished and master-page mode therefore
    // still on; leaving the scope is what must turn it off.
    while (half.Next() && !half.IsOnMasterPage()) {}
    EXPECT_TRUE(sHost->mMasterPageMode);
  }
  EXPECT_FALSE(sHost->mMasterPageMode);
}

TEST_F(BoxIteratorTest, WrappersAnswerFromTheFrontDocument) {
  EXPECT_EQ(2, OS_GetPageCount());
  EXPECT_EQ(1, OS_GetMasterPageCount());
  EXPECT_EQ(3, OS_GetOpenDocumentCount());
  // Frame 102 lies on page 2; an id the front document does not hold answers -1.
  EXPECT_EQ(2, OS_GetPageOfBox(102));
  EXPECT_EQ(-1, OS_GetPageOfBox(999));

  TestTempDir dir;
  std::string old = dir.File("old.jpg"), fresh = dir.File("new.jpg");
  ASSERT_TRUE(TestWriteText(old, "x"));
  ASSERT_TRUE(TestWriteText(fresh, "y"));
  TestFrame* frame = sHost->FindFrame(101);
  // The link is written straight into the host's frame, so this setup does not count as a
  // placement.
  frame->mLink = CWString(old.c_str()).Get();
  frame->mEmbedded = true;
  int32 status = -1;
  EXPECT_EQ(0, OS_GetPictureBoxStatus(101, &status));
  EXPECT_EQ(kPicEmbedded, status);
  EXPECT_EQ(1, OS_IsPictureBoxEmbedded(101));
  CWString path;
  EXPECT_EQ(0, OS_GetPictureBoxPath(101, path));
  EXPECT_STREQ(old.c_str(), path.GetAnsi());
  EXPECT_EQ(-1, OS_GetPictureBoxPath(102, path));  // no picture: the host's answer, the path kept
  EXPECT_STREQ(old.c_str(), path.GetAnsi());

  // Relinking keeps the embed state; placing chooses it; a missing file is not placed.
  int32 places = sHost->mPlaceCount;
  CWString freshW(fresh.c_str()), missingW(dir.File("missing.jpg").c_str());
  EXPECT_EQ(0, OS_RelinkPictureBox(101, freshW.Get(), 0));
  EXPECT_TRUE(sHost->FindFrame(101)->mEmbedded);
  EXPECT_STREQ(fresh.c_str(), CWString(sHost->FindFrame(101)->mLink.c_str()).GetAnsi());
  EXPECT_EQ(0, OS_PlacePictureInBox(101, freshW.Get(), 0, 0));
  EXPECT_FALSE(sHost->FindFrame(101)->mEmbedded);
  EXPECT_EQ(errFailed, OS_RelinkPictureBox(101, missingW.Get(), 0));
  CWString folderW(dir.Path().c_str());  // a folder is no file to place
  EXPECT_EQ(errFailed, OS_PlacePictureInBox(101, folderW.Get(), 0, 1));
  // Two placements reached the host, the relink and the place with the fresh file. The missing
  // file and the folder were turned away before the host was asked.
  EXPECT_EQ(places + 2, sHost->mPlaceCount);
}

TEST_F(BoxIteratorTest, MeasurementTokensAskTheValueObject) {
  // The test owns this object and releases it at the end.
  IOS_FixedValue* value = (IOS_FixedValue*)ZFK_NewObject(kHostObjFixedValue, 0);
  ASSERT_NE(nullptr, value);
  value->SetDouble(72.0);  // one inch in points
  // The marker text tells a string that was left alone from one that was set to empty.
  CString mm("NULL PTR"), per("NULL PTR"), an("NULL PTR"), none("NULL PTR");
  OS_FormatFixedValueMM(value, mm);
  OS_FormatFixedValuePER(value, per);
  OS_FormatFixedValueAN(value, an);
  OS_FormatFixedValueMM(nullptr, none);
  // 72 points are 25.4 mm, written with three decimals; the percent form takes the same number as
  // a factor, 72.0 * 100 = 7200.
  EXPECT_STREQ("25.400 mm", mm.Get());
  EXPECT_STREQ("7200%", per.Get());
  EXPECT_STREQ("NULL PTR", an.Get());    // this host writes nothing in mode 2
  EXPECT_STREQ("NULL PTR", none.Get());  // no value object: the text stays
  value->Release();
}

}  // namespace
