// The host adapter's main road in this process: the staged plug-in answers the module's host
// objects from documents of the program's runtime. The page-item iteration by flag word and
// through the module's iterator (beside the test host given the same document), picture status
// following the files on disk, relinking as one undo step, picture information, measurements.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "IOS_PictureInformation.h"
#include "IUNI_Handle.h"
#include "IUNI_NodeTree.h"
#include "IUNI_PointerList.h"
#include "UUNI_NodeTree.h"
#include "IUNI_WString.h"
#include "LayoutSample.h"
#include "InProcessSuite.h"
#include "PluginInProcess.h"
#include "SDKLayoutHelper.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TestModuleApp.h"
#include "TestPictures.h"
#include "UOS_BoxIterator.h"
#include "UString.h"
#include "UWString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/layout/Pages.h"
#include "sdk/layout/Units.h"
#include "sdk/text/Text.h"

namespace {

// Page 1 on spread 30; pages 2 and 3 on spread 60 (page 3 without master); master spread 20.
// Layers: Main, Hidden (not shown), Locked. Frame 43 holds text, 46 is a group of 47 and 50,
// 52 and 65 lie on the pasteboard (65 beside the two-page spread).
const char kIterationDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="walk" next-uid="90">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/><layer uid="11" name="Hidden" visible="0"/><layer uid="12" name="Locked" locked="1"/></layers>
  <masters><spread uid="20" name="A-Master" prefix="A"><page uid="21"/>
    <frame uid="22" layer="10" bounds="50 50 100 100"/></spread></masters>
  <spreads>
    <spread uid="30"><page uid="31" master="20"/>
      <frame uid="40" layer="10" bounds="72 72 300 300"><image uid="41" format="PNG"><link uid="42" path="a.png" stored="linked"/></image></frame>
      <frame uid="43" layer="10" bounds="320 72 400 300"><text uid="44" story="80"/></frame>
      <frame uid="45" layer="10" bounds="420 72 500 300"/>
      <group uid="46" layer="10"><frame uid="47" layer="10" bounds="520 72 600 200"><image uid="48" format="PNG"><link uid="49" path="b.png" stored="linked"/></image></frame>
        <frame uid="50" layer="10" bounds="520 220 600 300"/></group>
      <frame uid="51" layer="11" bounds="620 72 700 300"/>
      <frame uid="52" layer="10" bounds="100 -300 200 -100"/>
    </spread>
    <spread uid="60"><page uid="61" master="20"/><page uid="62"/>
      <frame uid="63" layer="12" bounds="100 700 200 800"/>
      <frame uid="64" layer="10" bounds="100 100 200 200"/>
      <frame uid="65" layer="10" bounds="100 1300 200 1400"/>
    </spread>
  </spreads>
  <stories><story uid="80"/></stories>
</layout-document>
)";

// Base of the fixtures below. Tests reach the plug-in by two roads: host objects made with Make,
// and the document functions (DocumentUtils, PageUtils, TextUtils) called directly. A change made
// by one road can so be checked by the other.
class AdapterRoad : public InProcessSuite<AdapterRoad> {
public:
  static constexpr const char* kName = "AdapterRoad";

protected:
  // The decimal separator is set by a static call and outlives the test. Left on the comma, it
  // would turn an expected "10.16 mm" of a later test into "10,16 mm".
  void TearDown() override {
    InProcessSuite::TearDown();
    NumberUtils::SetDecimalComma(false);
  }

  // The whole document as text. Tests compare it before and after a call, so a change in an item
  // nobody thought of shows as well. The text is complete enough to be opened again as a document,
  // which the stale preview test does.
  std::string Saved(IDataBase* fDoc) { return DocumentUtils::FileOf(fDoc)->ToText(TestWideText(mDir.Path())); }
  // Makes a host object through the plug-in. The cast is unchecked, so T has to be the interface
  // that belongs to fKind. The caller owns the object and has to call Release.
  template <class T>
  T* Make(int32 fKind) { return static_cast<T*>(sMain->NewObject(fKind, 0)); }

  // Runs one flag-word iteration to its end. StartPageItems fixes the pages and flags,
  // NextPageItem answers 1 while there is an item, and GetPageItem gives its UID. The order is
  // kept, so the comparisons below check the sequence too.
  static std::vector<int32> Items(IOS_Special* fSpecial, int32 fFirst, int32 fLast, int32 fOption, int32 fFlags) {
    std::vector<int32> out;
    fSpecial->StartPageItems(fFirst, fLast, fOption, fFlags);
    while (fSpecial->NextPageItem() == 1) out.push_back(fSpecial->GetPageItem());
    return out;
  }
};

// Expected UIDs follow from positions in kIterationDoc, whose bounds are top, left, bottom, right
// in spread coordinates with pages 595 wide. Frame 63 starts at 700, past 595, so it is on page 3;
// 65 starts at 1300, past both pages (1190), yet belongs to page 2. That is why 63 comes after 65
// although it is written first in the spread.
TEST_F(AdapterRoad, PageItemsByFlagWord) {
  Open(kIterationDoc);
  // One row per question: page range, option and flag word as StartPageItems takes them, then the
  // UIDs in the order they must come. Expanding group 46 puts 47 and 50 in its place; the 0x8000
  // row keeps 46 itself.
  struct {
    const char* mWhat;
    int32 mFirst, mLast, mOption, mFlags;
    std::vector<int32> mWant;
  } cases[] = {
      {"graphic frames, contents and text frames skipped, group expanded", 1, 1, 0, 0x402, {40, 45, 47, 50, 51, 52}},
      {"pasteboard beside a two-page spread counts for its first page", 2, 2, 0, 0x402, {64, 65}},
      {"range beyond the document ends with its last page", 1, 10, 0, 0x402, {40, 45, 47, 50, 51, 52, 64, 65, 63}},
      {"range upside down", 3, 2, 0, 0x402, {}},
      {"everything, groups and contents as they are", 1, 1, 0, 0x8000, {40, 43, 45, 46, 51, 52}},
      {"every item with frame data", 1, 1, 0, 0x800, {40, 43, 45, 47, 50, 51, 52}},
      {"text frames only", 1, 1, 0, 0x1, {43}},
      {"the master page's items", 1, 1, 0, 0x1002, {22}},
      {"a page without master yields nothing", 3, 3, 0, 0x1002, {}},
  };
  IOS_Special* special = Make<IOS_Special>(kHostObjSpecial);
  ASSERT_NE(special, nullptr);
  // The same object answers every row in turn, so a start must leave nothing over from the
  // iteration before. The upside-down range, for instance, has to give an empty list right after a
  // full one.
  for (const auto& c : cases) EXPECT_EQ(c.mWant, Items(special, c.mFirst, c.mLast, c.mOption, c.mFlags)) << c.mWhat;
  special->Release();
}

// One step of the module's iterator. Both fields count for equality: frame 22 reported as an
// ordinary page item would differ from 22 reported from the master page.
struct Seen {
  int32 mUID;
  int16 mMaster;
  bool operator==(const Seen& o) const { return mUID == o.mUID && mMaster == o.mMaster; }
};
// Found by GoogleTest when a comparison of lists fails, so the message shows "22M" for a master
// item and "40" for an ordinary one instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.mUID << (s.mMaster ? "M" : ""); }

// Collects what the module's iterator gives for one set of options. The host is not a parameter:
// the iterator asks whichever host the module was last started with, so the same call reads the
// plug-in or the test host.
std::vector<Seen> Walk(int16 fMasters, int16 fOnlyVisible, int16 fLocked) {
  std::vector<Seen> out;
  COS_BoxIterator it;
  it.Start(0, fMasters, kBoxIterPictureFrames, -1, fOnlyVisible, fLocked);
  while (it.Next()) out.push_back({it.GetItem(), it.IsOnMasterPage()});
  return out;
}

// The same document as the test host holds it: the frames the module may see, in page order.
TestDocument TestHostDocument() {
  // Starts from a zeroed TestFrame and sets four fields, so what is not named here stays zero or
  // null.
  auto frame = [](int32 uid, int32 page, bool master, const char* layer) {
    TestFrame f = {};
    f.mUID = uid;
    f.mPage = page;
    f.mMaster = master;
    f.mLayer = layer;
    return f;
  };
  // Pages are given by hand, as the plug-in is expected to work them out: pasteboard frame 52 on
  // page 1, 65 on page 2, 63 on page 3. Text frame 43 and group 46 are left out, since Walk asks
  // for picture frames. The two flags after a layer's name are visible and locked, matching the
  // layers of kIterationDoc.
  return {1, 3, 1, {{"Main", true, false}, {"Hidden", false, false}, {"Locked", true, true}},
          {frame(40, 1, false, "Main"), frame(45, 1, false, "Main"), frame(47, 1, false, "Main"), frame(50, 1, false, "Main"),
           frame(51, 1, false, "Hidden"), frame(52, 1, false, "Main"), frame(64, 2, false, "Main"), frame(65, 2, false, "Main"),
           frame(63, 3, false, "Locked"), frame(22, 1, true, "Main")}};
}

// Runs the same walks against the plug-in and against the test host and expects equal lists, so
// the test host's idea of iteration cannot drift from the real one unnoticed.
TEST_F(AdapterRoad, ModuleIteratorSeesWhatTheTestHostGives) {
  Open(kIterationDoc);
  // Each row is Walk's arguments in order: masters, only visible, locked. The rows vary whether
  // master items come, whether frame 51 on the hidden layer counts, and how frame 63 on the locked
  // layer is treated.
  const int16 options[][3] = {{1, 1, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}};
  std::vector<std::vector<Seen>> plugin;
  // The plug-in's answers have to be collected before the module is stopped; afterwards the same
  // calls would go to the test host.
  for (const auto& o : options) plugin.push_back(Walk(o[0], o[1], o[2]));
  TestStopModule();
  TestHost host;
  host.mDocuments = {TestHostDocument()};
  host.mFrontDocument = 1;
  TestStartModule(&host, "AdapterRoad");
  for (size_t i = 0; i < plugin.size(); ++i)
    EXPECT_EQ(Walk(options[i][0], options[i][1], options[i][2]), plugin[i]) << "options " << i;
  // Two empty lists would be equal too. This makes sure that the first comparison had something to
  // compare.
  EXPECT_FALSE(plugin[0].empty());
  // Puts the module back on the plug-in, the state this test found it in. The checks above are
  // EXPECTs and not ASSERTs, so a difference does not leave the test early and skip this. The
  // module is stopped while the local host still exists.
  TestStopModule();
  TestStartModule(sMain, "AdapterRoad");
}

// Covers lookup by item, lookup by name and the iteration over layers, with the answers for things
// that do not exist.
TEST_F(AdapterRoad, LayersByName) {
  Open(kIterationDoc);
  IOS_Layer* layer = Make<IOS_Layer>(kHostObjLayer);
  CString name;
  EXPECT_EQ(layer->GetLayerOfItem(63, &name), 0);
  EXPECT_STREQ(name.Get(), "Locked");
  EXPECT_EQ(layer->GetLayerOfItem(48, &name), 0) << "a content lies on its frame's layer";
  EXPECT_STREQ(name.Get(), "Main");
  // An unknown item is an error, -1, whereas an unknown layer name below simply answers 0.
  EXPECT_EQ(layer->GetLayerOfItem(9999, &name), -1);
  EXPECT_EQ(layer->IsLayerVisible("Hidden"), 0);
  EXPECT_EQ(layer->IsLayerVisible("Locked"), 1);
  EXPECT_EQ(layer->IsLayerLocked("Locked"), 1);
  // An unknown layer counts as neither visible nor locked. A caller cannot tell it from a hidden,
  // unlocked one by these two answers.
  EXPECT_EQ(layer->IsLayerVisible("Nobody"), 0);
  EXPECT_EQ(layer->IsLayerLocked("Nobody"), 0);
  // GetNextLayerName answers 0 with a name and -1 past the last layer. The iteration needs no
  // start call on a new object, and the lookups above have not moved it. The names come in the
  // document's layer order.
  std::vector<std::string> names;
  while (layer->GetNextLayerName(&name) == 0) names.push_back(name.Get());
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Hidden", "Locked"}));
  EXPECT_EQ(layer->GetNextLayerName(&name), -1) << "the end stays the end";
  layer->Release();
}

// Handles stand for open documents: the test follows two of them through iteration, change of
// front document and closing.
TEST_F(AdapterRoad, DocumentsByHandle) {
  IOS_Document* docs = Make<IOS_Document>(kHostObjDocument);
  // Asked before a document is opened. Having no front document is answered with -1, and -1 handed
  // back in is refused.
  EXPECT_EQ(docs->GetFrontDocument(), -1);
  EXPECT_EQ(docs->SetCurrentDoc(-1), -1);
  IDataBase* first = Open(kIterationDoc, "one.lhd");
  IDataBase* second = Open(kIterationDoc, "two.lhd");
  int32 h1 = DocumentUtils::HandleOf(first), h2 = DocumentUtils::HandleOf(second);
  EXPECT_EQ(docs->GetDocumentCount(), 2);
  // The document opened last is in front.
  EXPECT_EQ(docs->GetFrontDocument(), h2);
  // The iteration goes in opening order, not from the front document back. At the end it keeps
  // answering -1 instead of starting over.
  docs->ResetDocumentIteration();
  EXPECT_EQ(docs->GetNextDocument(), h1);
  EXPECT_EQ(docs->GetNextDocument(), h2);
  EXPECT_EQ(docs->GetNextDocument(), -1);
  EXPECT_EQ(docs->GetNextDocument(), -1);
  EXPECT_EQ(docs->SetCurrentDoc(h1), 0);
  // Making a document current brings it to the front for the program as well, checked here through
  // the program's own function.
  EXPECT_EQ(DocumentUtils::Front(), first);
  CString path;
  EXPECT_EQ(docs->GetDocumentPath(h1, &path), 0);
  EXPECT_NE(std::string(path.Get()).find("one.lhd"), std::string::npos);
  // A document just opened from its file counts as saved. The same question about a closed handle
  // further down gives 0, not -1.
  EXPECT_EQ(docs->IsDocumentSaved(h1), 1);
  EXPECT_EQ(docs->CloseDocument(h1), 0);
  EXPECT_EQ(docs->SetCurrentDoc(h1), -1) << "a closed document's handle matches nothing";
  EXPECT_EQ(docs->IsDocumentSaved(h1), 0);
  // The closed document was the front one, so the remaining document moves up.
  EXPECT_EQ(DocumentUtils::Front(), second);
  docs->Release();
}

// One picture per frame: intact, modified (its size differs), missing, embedded, empty, and
// missing with no stored proxy. The modified and the first missing one carry a proxy, as the
// program stores it.
class PictureRoad : public AdapterRoad {
protected:
  // A failed ASSERT here ends SetUp. GoogleTest then skips the test body but still runs TearDown,
  // which is why mBox starts as null and is checked there.
  void SetUp() override {
    ASSERT_TRUE(TestWritePicture(mDir.File("intact.png"), TestPicFormat::Png, TestPicPixels::Rgb, 300, 200, 150));
    ASSERT_TRUE(TestWritePicture(mDir.File("modified.tif"), TestPicFormat::Tiff, TestPicPixels::Cmyk, 120, 80, 300));
    ASSERT_TRUE(TestWritePicture(mDir.File("new.jpg"), TestPicFormat::Jpeg, TestPicPixels::Gray, 400, 100, 200));
    ASSERT_TRUE(TestWriteText(mDir.File("notapicture.png"), "plain text"));
    // The stored preview is the bytes of new.jpg, a readable JPEG unlike the picture of either
    // frame that carries it. Frames 43 and 46 can so answer a preview question although one file
    // has changed and the other is gone.
    const std::string proxy = "<proxy>" + Base64Text(TestReadFile(mDir.File("new.jpg"))) + "</proxy>";
    std::string frames;
    // UIDs run in threes: the frame, then its image, then its link. Frame 46 has image 47 and link
    // 48, so LinkState(48) speaks of the picture in frame 46. Frame 52 is empty and uses one
    // number.
    auto frame = [&](int uid, const std::string& image) {
      frames += "<frame uid=\"" + std::to_string(uid) + "\" layer=\"10\" bounds=\"72 72 200 200\">" + image + "</frame>";
    };
    frame(40, R"(<image uid="41" format="PNG" px="300 200" dpi="150" colour="RGB"><link uid="42" path="intact.png" stored="linked"/></image>)");
    // The link records a size of 1 byte, which the TIFF written above cannot have. That difference
    // is what makes the link modified; link 42 records no size and reads as normal.
    frame(43, R"(<image uid="44" format="TIFF" px="120 80" dpi="300" colour="CMYK"><link uid="45" path="modified.tif" stored="linked" size="1"/>)" + proxy + "</image>");
    frame(46, R"(<image uid="47" format="PNG" px="10 10" dpi="72" colour="RGB"><link uid="48" path="gone.png" stored="linked"/>)" + proxy + "</image>");
    // Names the same file as frame 40. Deleting intact.png therefore shows at once how a linked
    // and an embedded picture differ.
    frame(49, R"(<image uid="50" format="PNG" px="300 200" dpi="150" colour="RGB"><link uid="51" path="intact.png" stored="embedded"/></image>)");
    frame(52, "");
    // A stale mark with no preview left, as a file edited by hand or an earlier program had it.
    frame(53, R"(<image uid="54" format="PNG" px="10 10" dpi="72" colour="RGB" stale-proxy="1"><link uid="55" path="gone.png" stored="linked"/></image>)");
    mDoc = Open("<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"pics\" next-uid=\"90\">"
                "<setup page-width=\"595\" page-height=\"842\"/><layers><layer uid=\"10\" name=\"Main\"/></layers>"
                "<spreads><spread uid=\"30\"><page uid=\"31\"/>" + frames + "</spread></spreads></layout-document>");
    // One box serves the whole test. Status, PathOf and Place attach it to their frame first, so
    // it stays on the frame asked about last.
    mBox = Make<IOS_PictureBox>(kHostObjPictureBox);
  }
  void TearDown() override {
    // The box goes before the base class takes its part down; it is null when SetUp stopped early.
    if (mBox) mBox->Release();
    AdapterRoad::TearDown();
  }
  // Attaches by UID in the front document. With a second document open in front, the answer would
  // come from that one and not from mDoc.
  int16 Status(int32 fFrame) {
    mBox->AttachBox(fFrame);
    return mBox->GetPictureStatus();
  }
  // An empty text stands for "no path". A failing GetPicturePath gives the same, so frames without
  // a picture need no case of their own. The cast relies on wchar_t having 16 bits, as it does on
  // Windows.
  std::wstring PathOf(int32 fFrame) {
    CWString path;
    mBox->AttachBox(fFrame);
    return mBox->GetPicturePath(&path.mString) == 0 ? std::wstring(reinterpret_cast<const wchar_t*>(path.Get())) : L"";
  }
  // Relinks or fills a frame with a file of the test folder and hands on PlacePicture's result: 0
  // when placed, -1 when refused. A file that does not exist can be named too, to test the
  // refusal.
  int16 Place(int32 fFrame, const std::string& fLeaf, int32 fFlags) {
    CWString path(TestWideText(mDir.File(fLeaf)).c_str());
    mBox->AttachBox(fFrame);
    return mBox->PlacePicture(&path.mString, fFlags);
  }
  // Reads the link directly from mDoc, whichever document is in front. The UID is the link's, not
  // the frame's; one that offers no link resource gives -1.
  int32 LinkState(UID fLink) {
    InterfacePtr<ILinkResource> r(static_cast<ILinkResource*>(mDoc->Instantiate(fLink, hostlinkiid::kLinkResource)));
    return r ? r->GetState() : -1;
  }

  IDataBase* mDoc = nullptr;
  IOS_PictureBox* mBox = nullptr;
};

// Files are deleted and written while the document stays open, and nothing tells the document so.
// The status must come from the disk at the moment of asking.
TEST_F(PictureRoad, StatusFollowsTheFiles) {
  EXPECT_EQ(Status(40), kPicLinked);
  EXPECT_EQ(Status(43), kPicLinked) << "a modified file is still linked";
  EXPECT_EQ(LinkState(45), kLinkModified);
  EXPECT_EQ(LinkState(42), kLinkNormal);
  EXPECT_EQ(Status(46), kPicMissing);
  EXPECT_EQ(Status(49), kPicEmbedded);
  EXPECT_EQ(Status(52), kPicNone);
  EXPECT_EQ(PathOf(49), TestWideText(mDir.File("intact.png"))) << "an embedded picture keeps its path";
  EXPECT_EQ(PathOf(52), L"");

  ASSERT_TRUE(DeleteFileA(mDir.File("intact.png").c_str()));
  EXPECT_EQ(Status(40), kPicMissing);
  // The file is gone, but an embedded picture does not depend on it.
  EXPECT_EQ(Status(49), kPicEmbedded);
  ASSERT_TRUE(TestWritePicture(mDir.File("gone.png"), TestPicFormat::Png, TestPicPixels::Rgb, 10, 10, 72));
  EXPECT_EQ(Status(46), kPicLinked) << "the file is back";
}

// A missing link file is remembered while the folder above it is unchanged: a folder left alone
// for an hour must still tell a file that comes back, in it or in a folder made below it.
TEST_F(PictureRoad, AMissingFileComingBackIsSeenInAFolderUnchangedForLong) {
  std::string error;
  // A second document in the same folder with a link into "Alt", a folder that does not exist yet.
  // Its nearest existing folder is the test folder, the same one above gone.png, so both kinds of
  // missing file are watched at once.
  ASSERT_TRUE(TestWriteText(mDir.File("far.lhd"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"far\" next-uid=\"90\">"
                            "<setup page-width=\"595\" page-height=\"842\"/><layers><layer uid=\"10\" name=\"Main\"/></layers>"
                            "<spreads><spread uid=\"30\"><page uid=\"31\"/><frame uid=\"40\" layer=\"10\" bounds=\"72 72 200 200\">"
                            "<image uid=\"41\" format=\"PNG\" px=\"10 10\" dpi=\"72\" colour=\"RGB\"><link uid=\"42\" "
                            "path=\"Alt\\back.png\" stored=\"linked\"/></image></frame></spread></spreads></layout-document>"));
  IDataBase* below = DocumentUtils::Open(TestWideText(mDir.File("far.lhd")), error);
  ASSERT_NE(below, nullptr) << error;
  // The counterpart of LinkState for the second document, since LinkState looks in mDoc. Link 42
  // exists in both documents and means a different file in each.
  auto belowState = [&] {
    InterfacePtr<ILinkResource> r(static_cast<ILinkResource*>(below->Instantiate(42, hostlinkiid::kLinkResource)));
    return r ? r->GetState() : -1;
  };
  const std::wstring folder = TestWideText(mDir.Path());
  // Dates the folder an hour back, so that it counts as long unchanged when the missing files are
  // asked for.
  ASSERT_TRUE(TestSetHoursAgo(folder, 1));
  // The second round can be answered from what the first one remembered; both have to say missing.
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_EQ(LinkState(48), kLinkMissing) << ask;
    EXPECT_EQ(belowState(), kLinkMissing) << ask;
  }
  // Writing the file changes the folder's time, which is what ends the remembered answer.
  ASSERT_TRUE(TestWritePicture(mDir.File("gone.png"), TestPicFormat::Png, TestPicPixels::Rgb, 10, 10, 72));
  EXPECT_EQ(LinkState(48), kLinkNormal) << "the file is back";
  ASSERT_TRUE(DeleteFileA(mDir.File("gone.png").c_str()));
  // Deleting the file has just renewed the folder's time. Setting it back repeats the starting
  // position, now with a file that was found in between.
  ASSERT_TRUE(TestSetHoursAgo(folder, 1));
  EXPECT_EQ(LinkState(48), kLinkMissing) << "and gone again";

  // The new folder is dated back as well, so the next missing answer is remembered against "Alt"
  // itself. The file written into it afterwards must still be seen.
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\Alt").c_str(), nullptr));
  ASSERT_TRUE(TestSetHoursAgo(folder + L"\\Alt", 1));
  EXPECT_EQ(belowState(), kLinkMissing) << "its folder is there, the file is not";
  ASSERT_TRUE(TestWritePicture(mDir.File("Alt\\back.png"), TestPicFormat::Png, TestPicPixels::Rgb, 10, 10, 72));
  EXPECT_EQ(belowState(), kLinkNormal) << "the file is back in the new folder";
  DocumentUtils::Close(below);
}

TEST_F(PictureRoad, RelinkIsOneUndoStepAndAFailureChangesNothing) {
  std::string before = Saved(mDoc);
  // Two ways to fail: a file that is not there, and one that is there under a picture's name but
  // holds plain text. Both must leave the saved text as it was and add no undo step.
  EXPECT_EQ(Place(46, "gone-too.png", 0), -1);
  EXPECT_EQ(Place(46, "notapicture.png", 0), -1);
  EXPECT_EQ(Saved(mDoc), before);
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 0);

  // Frame 46 goes from a missing 10 x 10 PNG to a 400 x 100 JPEG, so format, width, path and
  // status all have to change with the one call.
  ASSERT_EQ(Place(46, "new.jpg", 0), 0);
  EXPECT_EQ(Status(46), kPicLinked);
  EXPECT_EQ(PathOf(46), TestWideText(mDir.File("new.jpg")));
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 1);
  int32 value = 0;
  mBox->AttachBox(46);
  EXPECT_EQ(mBox->GetPictureInfo(kBoxInfoFormat, &value, 0, 0), 0);
  EXPECT_EQ(value, 4) << "the content took the new format";
  EXPECT_EQ(mBox->GetPictureInfo(kBoxInfoWidth, &value, 0, 0), 0);
  EXPECT_EQ(value, 400);
  // The relink keeps the link object: UID 48 still answers, now for new.jpg.
  EXPECT_EQ(LinkState(48), kLinkNormal) << "size and time were taken from the new file";
  InterfacePtr<ILinkResource> link(static_cast<ILinkResource*>(mDoc->Instantiate(48, hostlinkiid::kLinkResource)));
  // Rendering the stored proxy proves that it can be decoded, not merely that some bytes are
  // there.
  EXPECT_EQ(ImageUtils::RenderJPEG(link->GetProxy(), 64).empty(), false) << "a fresh proxy";

  // The old preview is kept by the step as the node it was: back in its place at each undo,
  // also after a redo.
  const std::string after = Saved(mDoc);
  // Round 0 undoes, redoes and checks both texts; round 1 undoes once more. The loop ends with the
  // document as it was before the relink, which the undo of a redone step has to reach as exactly
  // as the first undo did.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(DocumentUtils::Undo(mDoc));
    EXPECT_EQ(Saved(mDoc), before) << round;
    EXPECT_EQ(Status(46), kPicMissing);
    if (round == 0) {
      ASSERT_TRUE(DocumentUtils::Redo(mDoc));
      EXPECT_EQ(Saved(mDoc), after);
    }
  }

  // Frame 49 is embedded, so the flag keeps it so with the new file.
  ASSERT_EQ(Place(49, "new.jpg", kPlaceEmbedIfEmbedded), 0);
  EXPECT_EQ(Status(49), kPicEmbedded) << "embedding kept";
  ASSERT_EQ(Place(52, "new.jpg", 0), 0);
  EXPECT_EQ(Status(52), kPicLinked) << "placed into the empty frame";
}

// "Unembed all" used to have no effect: an embedded frame relinked without flag 1 stayed
// embedded. A relink links the new file; only flag 1, or flag 4 on an embedded frame, embeds it.
TEST_F(PictureRoad, ARelinkEmbedsOnlyWhenAskedTo) {
  ASSERT_TRUE(DeleteFileA(mDir.File("intact.png").c_str()));  // the embedded picture's source is gone
  // Frame 49 starts embedded in each row. Flag 0 must turn it into a link, the other two must
  // leave it embedded with the new file's path.
  const struct {
    int32 mFlags;
    int16 mStatus;
  } cases[] = {{0, kPicLinked}, {kPlaceEmbed, kPicEmbedded}, {kPlaceEmbedIfEmbedded, kPicEmbedded}};
  for (const auto& c : cases) {
    ASSERT_EQ(Place(49, "new.jpg", c.mFlags), 0) << c.mFlags;
    EXPECT_EQ(Status(49), c.mStatus) << c.mFlags;
    EXPECT_EQ(PathOf(49), TestWideText(mDir.File("new.jpg"))) << c.mFlags;
    // Brings the old embedded picture back for the next row. Its source file is deleted, so the
    // status after the undo cannot come from the disk.
    ASSERT_TRUE(DocumentUtils::Undo(mDoc));
    EXPECT_EQ(Status(49), kPicEmbedded) << "undone " << c.mFlags;
  }
  // The same flag on a linked frame has nothing embedded to keep and places a plain link.
  ASSERT_EQ(Place(40, "new.jpg", kPlaceEmbedIfEmbedded), 0);
  EXPECT_EQ(Status(40), kPicLinked) << "a linked frame stays linked";
}

// A file recognised by its header whose preview cannot be made: the frame keeps the preview it
// had, marked as stale in the document (saved and read back), until a relink makes a new one.
// A frame that had no preview gets no mark: nothing it shows is stale (a mark it had goes, as
// it kept the "P" badge over nothing).
TEST_F(PictureRoad, ARelinkWithoutANewPreviewKeepsTheOldOneMarkedStale) {
  // A header and a bounding box with no drawing after them: enough to be recognised and placed,
  // not enough for a preview.
  ASSERT_TRUE(TestWriteText(mDir.File("drawing.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"));
  // Takes the document as a parameter, as the mark is looked up in mDoc and in the reopened copy.
  // A UID without a link gives false.
  auto stale = [](IDataBase* fDoc, UID fLink) {
    InterfacePtr<ILinkResource> r(static_cast<ILinkResource*>(fDoc->Instantiate(fLink, hostlinkiid::kLinkResource)));
    return r && r->IsProxyStale();
  };
  auto proxy = [this] {
    InterfacePtr<ILinkResource> r(static_cast<ILinkResource*>(mDoc->Instantiate(48, hostlinkiid::kLinkResource)));
    return r ? r->GetProxy() : std::string();
  };
  const std::string before = proxy();
  ASSERT_EQ(Place(46, "drawing.eps", 0), 0);
  EXPECT_EQ(PathOf(46), TestWideText(mDir.File("drawing.eps")));
  EXPECT_EQ(proxy(), before) << "the old preview is kept";
  EXPECT_TRUE(stale(mDoc, 48));
  // Opens the saved text as a second document, which tests writing and reading of the mark in one
  // go.
  IDataBase* again = Open(Saved(mDoc), "again.lhd");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(stale(again, 48)) << "the mark is saved and read back";
  DocumentUtils::Close(again);  // the box acts on the front document: this one again
  ASSERT_TRUE(DocumentUtils::Undo(mDoc));
  EXPECT_FALSE(stale(mDoc, 48)) << "undone with the relink";

  // Frame 53 was loaded with the mark but without a preview. The relink makes no preview either,
  // and has to drop the mark.
  ASSERT_EQ(Place(53, "drawing.eps", 0), 0);
  EXPECT_FALSE(stale(mDoc, 55)) << "no preview before, none now: nothing stale";
  // The undo above took the mark away, so it is first brought back by the same file and then
  // removed by placing a picture that does give a preview.
  ASSERT_EQ(Place(46, "drawing.eps", 0), 0);
  ASSERT_EQ(Place(46, "intact.png", 0), 0);
  EXPECT_FALSE(stale(mDoc, 48)) << "a relink with a new preview removes the mark";
}

TEST_F(PictureRoad, PictureInformationOfFramesAndFilesLeavesItemsUnchanged) {
  // A folder the system code page cannot name: the image module reads it by its wide path (it
  // went the temporary-frame road before, which left undo steps behind).
  const std::wstring folder = TestWideText(mDir.Path()) + L"\\\u0424\u043e\u0442\u043e \u5199\u771f";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(TestWideText(mDir.File("new.jpg")).c_str(), (folder + L"\\new.jpg").c_str(), FALSE));
  std::string before = Saved(mDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  // Question and answer share one tree. The request array lists the wanted keys, each set to 1,
  // and names either a frame or a file; the answer comes back under kPicInfoAnswer. A frame of 0
  // means that the file is asked about.
  auto ask = [&](int32 fFrame, const std::wstring& fFile, IUNI_NodeTree& fTree) {
    CB_LLArray* request = fTree.GetOrAddArray(nullptr, kPicInfoRequest);
    for (int32 key : {kPicInfoDPI, kPicInfoModel, kPicInfoFormat, kPicInfoFirstDim, kPicInfoSecondDim, kPicInfoPreview})
      fTree.SetLong(request, key, 1);
    if (fFrame) fTree.SetLong(request, kPicInfoFrame, fFrame);
    else fTree.SetWString(request, kPicInfoFile, reinterpret_cast<const uchar16*>((TestWideText(mDir.Path()) + L"\\" + fFile).c_str()));
    return layout->GetPictureInformation(&fTree);
  };
  // Widths are pixels / dpi * 25.4, with two decimals: 120 / 300 gives 10.16 mm, 10 / 72 gives
  // 3.53 mm, 400 / 200 gives 50.80 mm. For frames these are the numbers stored in the document, so
  // frame 46 answers although its file is missing.
  struct {
    int32 mFrame;
    const wchar_t* mFile;
    int32 mDpi, mColour, mFormat;
    const wchar_t* mWidth;
    int32 mPreviewFormat;
    int16 mResult;
  } cases[] = {{43, L"", 300, 2, 10, L"10.16 mm", 2, 0},  // missing or not, the stored picture answers
               {46, L"", 72, 1, 7, L"3.53 mm", 2, 0},
               // No proxy: the failing preview ends the answer, what was answered before it stays.
               {53, L"", 72, 1, 7, L"3.53 mm", 0, -1},
               {0, L"new.jpg", 200, 3, 4, L"50.80 mm", 4, 0},
               {0, L"\u0424\u043e\u0442\u043e \u5199\u771f\\new.jpg", 200, 3, 4, L"50.80 mm", 4, 0}};
  for (const auto& c : cases) {
    IUNI_NodeTree* tree = new CUNI_NodeTree();
    EXPECT_EQ(ask(c.mFrame, c.mFile, *tree), c.mResult) << "case " << (&c - cases);
    CB_LLArray* answer = tree->GetArray(nullptr, kPicInfoAnswer);
    // The answer array must be there even in the row whose result is -1: what was answered before
    // the preview failed is still read from it.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(tree->GetLong(answer, kPicInfoDPI, 0), c.mDpi) << "case " << (&c - cases);
    EXPECT_EQ(tree->GetLong(answer, kPicInfoModel, 0), c.mColour) << "case " << (&c - cases);
    EXPECT_EQ(tree->GetLong(answer, kPicInfoFormat, 0), c.mFormat) << "case " << (&c - cases);
    CWString width;
    tree->GetWString(answer, kPicInfoFirstDim, &width.mString);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(width.Get())), c.mWidth) << "case " << (&c - cases);
    // The default of 0 is what the row without a preview expects: the key is absent there.
    EXPECT_EQ(tree->GetLong(answer, kPicInfoPreviewKind, 0), c.mPreviewFormat) << "case " << (&c - cases);
    tree->Release();
  }
  // Asking must be free of traces, for files outside the document as well as for its own frames.
  EXPECT_EQ(Saved(mDoc), before);
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 0);
  layout->Release();
}

// Text goes in by SetFromString, is held as a number of points, and comes out by ToString, whose
// second argument picks millimetres (0) or per cent (1).
TEST_F(AdapterRoad, MeasurementsFollowTheProgramsDecimalSeparator) {
  IOS_FixedValue* v = Make<IOS_FixedValue>(kHostObjFixedValue);
  CString text;
  // Either separator is understood under either setting; the setting decides the output alone.
  // 12.5 mm is 12.5 * 72 / 25.4 = 35.43 points. A number without a unit is points: 36 / 72 * 25.4
  // = 12.7 mm. "50%" is held as 0.5, which as points reads 0.176 mm. Text that is no number gives
  // 0.
  struct {
    bool mComma;
    const char* mIn;
    double mPoints;
    const char* mMillimetres;
  } cases[] = {{false, "12.5 mm", 12.5 * 72 / 25.4, "12.500 mm"}, {false, "12,5 mm", 12.5 * 72 / 25.4, "12.500 mm"},
               {true, "12.5 mm", 12.5 * 72 / 25.4, "12,500 mm"},  {true, "12,5 mm", 12.5 * 72 / 25.4, "12,500 mm"},
               {false, "36", 36, "12.700 mm"},                    {false, "50%", 0.5, "0.176 mm"},
               {false, "abc", 0, "0.000 mm"}};
  for (const auto& c : cases) {
    NumberUtils::SetDecimalComma(c.mComma);
    v->SetFromString(c.mIn);
    EXPECT_NEAR(v->GetDouble(), c.mPoints, 1e-9) << c.mIn;
    v->ToString(&text, 0);
    EXPECT_STREQ(text.Get(), c.mMillimetres) << c.mIn;
  }
  NumberUtils::SetDecimalComma(true);
  v->SetDouble(0.125);
  v->ToString(&text, 1);
  EXPECT_STREQ(text.Get(), "12,5%");
  // The value is not set again: the separator is looked up when the text is made, not when the
  // value is stored.
  NumberUtils::SetDecimalComma(false);
  v->ToString(&text, 1);
  EXPECT_STREQ(text.Get(), "12.5%");
  // Round gives the nearest whole number, halves away from zero, on both sides of zero alike.
  for (auto [value, rounded] : {std::pair<double, int32>{2.5, 3}, {-1.7, -2}, {-2.5, -3}, {-0.4, 0}, {3.49, 3}}) {
    // The negative values matter most here. Adding 0.5 and cutting off would be right for 2.5 but
    // would make -1 of -1.7, where -2 is the nearest.
    v->SetDouble(value);
    v->Round();
    EXPECT_EQ(v->GetLong(), rounded) << value;
  }
  // Comparison has a tolerance. A difference of 5e-9 counts as equal, and then IsLess must say no
  // although 1.0 is the smaller number; at 2e-8 the values are different and the order counts. The
  // two calls must not contradict each other.
  v->SetDouble(1.0);
  IOS_FixedValue* other = Make<IOS_FixedValue>(kHostObjFixedValue);
  other->SetDouble(1.000000005);
  EXPECT_EQ(v->IsEqual(other), 1);
  EXPECT_EQ(v->IsLess(other), 0);
  other->SetDouble(1.00000002);
  EXPECT_EQ(v->IsEqual(other), 0);
  EXPECT_EQ(v->IsLess(other), 1);
  other->Release();
  v->Release();
}


// Frames on two spreads: 40 on page 1, 41 on the second page of spread 60 (page 3), 22 on the
// master page; layers Main and Other. Page margins 36 all round.
const char kFramesDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="frames" next-uid="90">
  <setup page-width="595" page-height="842" margins="36 36 36 36"/>
  <layers><layer uid="10" name="Main"/><layer uid="11" name="Other"/></layers>
  <masters><spread uid="20" name="A-Master" prefix="A"><page uid="21"/>
    <frame uid="22" layer="10" bounds="50 50 100 100"/></spread></masters>
  <spreads>
    <spread uid="30"><page uid="31" master="20"/>
      <frame uid="40" layer="10" bounds="72 36 172 236"/></spread>
    <spread uid="60"><page uid="61"/><page uid="62"/>
      <frame uid="41" layer="10" bounds="100 631 200 731"/></spread>
  </spreads>
</layout-document>
)";

// The saved text without the next free UID, which new items move on for good.
std::string WithoutNextUID(std::string fText) {
  // The 10 is the length of next-uid=" with its quote, so the second search starts at the number
  // and finds the closing quote. For next-uid="90" the whole attribute goes, quotes included. Text
  // without the attribute is returned unchanged.
  size_t at = fText.find("next-uid=\"");
  if (at != std::string::npos) fText.erase(at, fText.find('"', at + 10) + 1 - at);
  return fText;
}

// Opens no document by itself. Tests that need one open the sample they want, and some first ask
// without a document.
class FramesRoad : public AdapterRoad {
protected:
  // Host-made measurement values, released with the test.
  IOS_FixedValue* Value(double fPoints) {
    // The value is put into mValues before it is used, so it is released however the test ends.
    // That allows calls such as MoveTo(Value(300), Value(400)) without a Release at the call.
    mValues.push_back(Make<IOS_FixedValue>(kHostObjFixedValue));
    mValues.back()->SetDouble(fPoints);
    return mValues.back();
  }
  void TearDown() override {
    // The values are host objects and have to go back before the base class takes its part down.
    for (IOS_FixedValue* v : mValues) v->Release();
    AdapterRoad::TearDown();
  }
  // Top, left, bottom, right relative to the item's page; empty when the box cannot say.
  std::vector<double> Bounds(IOS_Box* fBox) {
    // GetBounds wants four existing values to write into. An empty list on failure cannot be
    // mistaken for a frame at zero.
    IOS_FixedValue *t = Value(0), *l = Value(0), *b = Value(0), *r = Value(0);
    if (fBox->GetBounds(t, l, b, r) != 0) return {};
    return {t->GetDouble(), l->GetDouble(), b->GetDouble(), r->GetDouble()};
  }
  // Uses a layer object of its own, so a test's own layer iteration is not disturbed. An item
  // without a layer name gives an empty text.
  std::string LayerOf(int32 fUID) {
    IOS_Layer* layer = Make<IOS_Layer>(kHostObjLayer);
    CString name;
    layer->GetLayerOfItem(fUID, &name);
    layer->Release();
    return name.Get() ? name.Get() : "";
  }
  // Pages count from 1 through the whole document. An item on no document page, such as frame 22
  // on the master, gives -1.
  int32 PageOf(int32 fUID) {
    IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
    int32 page = layout->GetPageOfItem(fUID);
    layout->Release();
    return page;
  }
  std::vector<IOS_FixedValue*> mValues;
};

TEST_F(FramesRoad, BoxOperationsAreOneUndoStepAndFailuresChangeNothing) {
  // Expected bounds are relative to the item's page. Frame 41 lies at 631 to 731 in its spread,
  // which is 36 to 136 on the second page, 595 further right. Without bottom and right the size is
  // kept: 40 is 100 high and 200 wide, so moved to 10, 20 it ends at 110, 220. The first two rows
  // change nothing and are read again below as the starting positions of 40 and 41, so they must
  // stay first.
  struct {
    const char* mWhat;
    int32 mUID;
    // The operation under test. Those that need measurements capture the fixture to reach Value,
    // which also takes care of releasing them.
    std::function<int16(IOS_Box*)> mDo;
    int16 mResult;
    std::vector<double> mBounds;
    int32 mPage;
    const char* mLayer;
  } cases[] = {
      {"read on the first page", 40, [](IOS_Box*) { return int16(0); }, 0, {72, 36, 172, 236}, 1, "Main"},
      {"read on the second page of a spread: relative to that page", 41, [](IOS_Box*) { return int16(0); }, 0, {100, 36, 200, 136}, 3, "Main"},
      {"moved without resizing", 40, [&](IOS_Box* b) { return b->SetBounds(Value(10), Value(20), nullptr, nullptr); }, 0, {10, 20, 110, 220}, 1, "Main"},
      {"moved and resized", 41, [&](IOS_Box* b) { return b->SetBounds(Value(10), Value(20), Value(60), Value(120)); }, 0, {10, 20, 60, 120}, 3, "Main"},
      {"moved to", 41, [&](IOS_Box* b) { return b->MoveTo(Value(300), Value(400)); }, 0, {300, 400, 400, 500}, 3, "Main"},
      {"bottom extended", 40, [&](IOS_Box* b) { return b->ExtendBy(kBoxEdgeBottom, Value(12)); }, 0, {72, 36, 184, 236}, 1, "Main"},
      {"top extended", 40, [&](IOS_Box* b) { return b->ExtendBy(kBoxEdgeTop, Value(12)); }, 0, {60, 36, 172, 236}, 1, "Main"},
      {"another edge: bounds applied again, nothing changes", 40, [&](IOS_Box* b) { return b->ExtendBy(3, Value(12)); }, 0, {72, 36, 172, 236}, 1, "Main"},
      {"to a page of another spread, same place on it", 40, [](IOS_Box* b) { return b->MoveToPage(3); }, 0, {72, 36, 172, 236}, 3, "Main"},
      {"to the first page of that spread", 41, [](IOS_Box* b) { return b->MoveToPage(2); }, 0, {100, 36, 200, 136}, 2, "Main"},
      {"to another layer", 41, [](IOS_Box* b) { return b->MoveToLayer("Other"); }, 0, {100, 36, 200, 136}, 3, "Other"},
      {"to the page it is on", 40, [](IOS_Box* b) { return b->MoveToPage(1); }, 0, {72, 36, 172, 236}, 1, "Main"},
      {"to page 0", 40, [](IOS_Box* b) { return b->MoveToPage(0); }, -1, {72, 36, 172, 236}, 1, "Main"},
      {"to a page beyond the document", 40, [](IOS_Box* b) { return b->MoveToPage(4); }, -1, {72, 36, 172, 236}, 1, "Main"},
      {"to an unknown layer", 40, [](IOS_Box* b) { return b->MoveToLayer("Nobody"); }, -1, {72, 36, 172, 236}, 1, "Main"},
      {"without a top", 40, [&](IOS_Box* b) { return b->SetBounds(nullptr, Value(20), nullptr, nullptr); }, -1, {72, 36, 172, 236}, 1, "Main"},
      {"a resize to nothing takes its move back", 40, [&](IOS_Box* b) { return b->SetBounds(Value(10), Value(20), Value(10), Value(20)); }, -1, {72, 36, 172, 236}, 1, "Main"},
  };
  for (const auto& c : cases) {
    // A fresh document for each row, so that positions and the undo count start from the same
    // point.
    IDataBase* doc = Open(kFramesDoc);
    const std::string before = Saved(doc);
    IOS_Box* box = Make<IOS_Box>(kHostObjBox);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->AttachBox(c.mUID), 0) << c.mWhat;
    EXPECT_EQ(c.mDo(box), c.mResult) << c.mWhat;
    EXPECT_EQ(Bounds(box), c.mBounds) << c.mWhat;
    EXPECT_EQ(PageOf(c.mUID), c.mPage) << c.mWhat;
    EXPECT_EQ(LayerOf(c.mUID), c.mLayer) << c.mWhat;
    // A result of 0 does not mean that something changed: moving to the page the item is on
    // succeeds and does nothing. So the saved text decides whether an undo step is expected, one
    // for a change and none without.
    const bool changed = Saved(doc) != before;
    EXPECT_EQ(DocumentUtils::UndoCount(doc), changed ? 1 : 0) << c.mWhat;
    // A refused call must leave no trace, even when part of it could be done. The resize to zero
    // size would be a valid move on its own.
    if (c.mResult != 0) {
      EXPECT_FALSE(changed) << c.mWhat;
    }
    if (changed) {
      EXPECT_TRUE(DocumentUtils::Undo(doc));
      EXPECT_EQ(Saved(doc), before) << c.mWhat;
      // The box stays attached through the undo and must read the old place again. Rows 0 and 1
      // hold the untouched bounds of frames 40 and 41.
      EXPECT_EQ(Bounds(box), cases[c.mUID == 40 ? 0 : 1].mBounds) << c.mWhat;
    }
    box->Release();
    DocumentUtils::Close(doc);
  }
}

TEST_F(FramesRoad, BoxOnMasterPageAndUnattached) {
  Open(kFramesDoc);
  IOS_Box* box = Make<IOS_Box>(kHostObjBox);
  // Without an attached item the box answers 0, an empty list and -1 instead of failing on a
  // missing item.
  EXPECT_EQ(box->IsOnMasterPage(), 0);
  EXPECT_EQ(Bounds(box), std::vector<double>()) << "nothing attached";
  EXPECT_EQ(box->MoveToPage(1), -1);
  EXPECT_EQ(box->AttachBox(9999), -1);
  EXPECT_EQ(box->AttachBox(22), 0);
  EXPECT_EQ(box->IsOnMasterPage(), 1);
  // Bounds of a master item are relative to the master page.
  EXPECT_EQ(Bounds(box), (std::vector<double>{50, 50, 100, 100}));
  // The same box is attached anew, and the master answer must not stick to it.
  EXPECT_EQ(box->AttachBox(40), 0);
  EXPECT_EQ(box->IsOnMasterPage(), 0);
  box->Release();
}

// Pages are numbered in the document's page list whatever the iteration mode: a master page is
// none of them. Whether a master spread is shown is the window's answer, not the mode's: 1 while
// it shows a master page.
TEST_F(FramesRoad, MasterPagesAreNoPagesOfTheDocument) {
  IDataBase* doc = Open(kFramesDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  for (int32 mode : {0, 1}) {
    layout->SetMasterPageMode(mode);
    // PageOf goes through the page number lookup, which must answer alike in both modes.
    EXPECT_EQ(PageOf(22), -1) << "master mode " << mode;
    EXPECT_EQ(PageOf(41), 3) << "master mode " << mode;
    EXPECT_EQ(layout->IsShowingMasterSpread(), 0) << "the window shows page 1, master mode " << mode;
  }
  // ShowPage takes the page's UID. 21 is the page of master spread 20, 61 an ordinary page of
  // spread 60.
  ASSERT_EQ(PageUtils::ShowPage(doc, 21), kSuccess);
  EXPECT_EQ(layout->IsShowingMasterSpread(), 1) << "the window shows the master spread's page";
  ASSERT_EQ(PageUtils::ShowPage(doc, 61), kSuccess);
  EXPECT_EQ(layout->IsShowingMasterSpread(), 0) << "page 2, which has a master";
  layout->SetMasterPageMode(0);
  layout->Release();
}

// The front document and its window, the session's locale, the program's numbered utilities,
// the page arrangement, and the stories of items as the bridge helpers answer them, with and without
// a document.
TEST_F(FramesRoad, FrontWindowAndStoriesThroughTheBridge) {
  InterfacePtr<IPMUnknown> widgets(QueryHostUtilities(hostwidget::kWidgetUtils));
  EXPECT_TRUE(widgets);
  for (uint32_t number : {118846u, 90371u, 11353u, 11315u})
    EXPECT_EQ(QueryHostUtilities(PMIID(number)), nullptr) << number << ": functions in this program";
  // These answers have to be asked before the first Open. Without a document the helpers give null
  // or 0.
  EXPECT_EQ(QueryFrontLayoutData().mDataBase, nullptr);
  EXPECT_EQ(GetFrontDocument(), nullptr);
  EXPECT_EQ(QueryFrontLayoutView(), nullptr);
  EXPECT_EQ(QueryObjectPreferences(UIDRef()), 0);
  InterfacePtr<IUILocalePrefs> locale(QueryLocalePreferences());
  EXPECT_TRUE(locale);
  IDataBase* doc = Open(kIterationDoc);
  // In this program the layout view is the document itself, so the same pointer is expected from
  // both helpers.
  EXPECT_EQ(QueryFrontLayoutData().mDataBase, doc);
  EXPECT_EQ(QueryFrontLayoutData().mPage, UID(31)) << "the window shows the first page";
  EXPECT_EQ(QueryFrontLayoutView(), doc);
  InterfacePtr<IDocument> front(GetFrontDocument());
  ASSERT_TRUE(front);
  EXPECT_EQ(front->GetPath(), DocumentUtils::PathOf(doc));
  EXPECT_EQ(QueryObjectPreferences({doc, kDocumentRootUID}), kPagesSingle);
  // The story is found from the text frame, not from the text content inside it, although in the
  // document it is element 44 that names story 80. Both helpers have to agree in each row.
  struct {
    UID mItem;
    UID mStoryOfItem;
    bool mTextModel;
  } cases[] = {
      {43, 80, true},            // a text frame
      {44, kInvalidUID, false},  // its text content: no frame data
      {40, kInvalidUID, false},  // a picture frame
      {31, kInvalidUID, false},  // a page
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoryRefOfItem({doc, c.mItem}).mUID, c.mStoryOfItem) << c.mItem;
    InterfacePtr<ITextModel> model(QueryItemTextModel({doc, c.mItem}));
    EXPECT_EQ(model != nullptr, c.mTextModel) << c.mItem;
  }
}

// Texts: flag 0x20 reads the bytes as UTF-8, else in the system code page; wide texts.
TEST_F(FramesRoad, TextsThroughTheBridge) {
  // The two bytes C3 A4 are one character in UTF-8 and two in a single-byte code page. A null text
  // gives an empty string with either reading. 0x21 shows that the flag is tested as a bit: the
  // other bit set does not disturb it.
  struct {
    const char* mText;
    int32 mFlags, mUnits;
  } cases[] = {{"\xC3\xA4", 0x20, 1}, {"\xC3\xA4", 0, 2}, {nullptr, 0x20, 0}, {nullptr, 0, 0}, {"abc", 0x21, 3}};
  for (const auto& c : cases) EXPECT_EQ(TextToHostString(c.mText, c.mFlags).CharCount(), c.mUnits) << c.mFlags;
  PMString text;
  // The literal is in two parts because a hex escape takes as many digits as follow; written
  // together, the 1 would become part of the last byte. The same goes for the wide text below.
  UTF8ToWideString("\xE2\x82\xAC" "1", text);
  EXPECT_EQ(text.Text(), std::wstring(L"\x20AC" L"1"));
  // Starts with other text, so that an assignment that appended would be noticed.
  PMString target("old");
  AssignWideString(text, target);
  EXPECT_EQ(target.Text(), text.Text());
}

// The transformation records, the rotation the program is handed, and the geometry helpers that
// apply them on frame 40 (200 x 100 at 36, 72 of page 1, the spread's origin).
TEST_F(FramesRoad, TransformationRecordsAndTheGeometryThatAppliesThem) {
  // The four factors are compared with a tolerance, since the cosine of a right angle is not
  // exactly 0 in floating point. The offsets are compared exactly.
  auto same = [](const PMMatrix& a, const PMMatrix& b) {
    return std::fabs(a.mA - b.mA) < 1e-9 && std::fabs(a.mB - b.mB) < 1e-9 && std::fabs(a.mC - b.mC) < 1e-9 &&
           std::fabs(a.mD - b.mD) < 1e-9 && a.mTX == b.mTX && a.mTY == b.mTY;
  };
  // Matrices are written as the four factors and then the two offsets. Turning by 90 uses the
  // angle -90: cosine 0 and sine -1 give 0, -1, 1, 0.
  struct {
    const char* mWhat;
    TransformRecord mRecord;
    int16 mMode, mKind;
    PMMatrix mMatrix;
  } records[] = {
      {"scale", MakeScaleTransform(2, 3), 1, kTransformScale, {2, 0, 0, 3, 0, 0}},
      {"move", MakeMoveTransform(5, -7), 0, kTransformMove, {1, 0, 0, 1, 5, -7}},
      {"rotation by the negated angle", MakeRotateTransform(90), 1, kTransformRotate, {0, -1, 1, 0, 0, 0}},
  };
  for (const auto& r : records) {
    EXPECT_EQ(r.mRecord.mMode, r.mMode) << r.mWhat;
    EXPECT_EQ(r.mRecord.mKind, r.mKind) << r.mWhat;
    EXPECT_TRUE(same(r.mRecord.mMatrix, r.mMatrix)) << r.mWhat;
  }
  // Up to 180 the angle is negated, above 180 it is taken from 360: 270 becomes 90 and 90 becomes
  // -90. The last pair lies just above the border, where the answer jumps from -180 to nearly
  // +180.
  for (auto [wanted, handed] : {std::pair<double, double>{270, 90}, {90, -90}, {180, -180}, {180.00000002, 179.99999998}})
    EXPECT_NEAR(NormalisedRotation(wanted), handed, 1e-9) << wanted;

  IDataBase* doc = Open(kFramesDoc);
  UIDRef frame{doc, 40};
  UIDList list(doc);
  list.mUIDs.push_back(40);
  // Gives left, top, width, height, unlike Bounds above, which gives four edges starting with the
  // top.
  auto bounds = [&] {
    PMRect b;
    EXPECT_TRUE(GetItemBounds(frame, b));
    return std::vector<double>{b.mLeft, b.mTop, b.Width(), b.Height()};
  };
  // The steps build on each other. The height goes from 100 to 50 with the top left corner fixed,
  // scaling by 0.5 then halves both sides to 100 x 25 about that corner, and the move keeps the
  // size.
  EXPECT_EQ(SetItemHeight(frame, 50), kSuccess);
  EXPECT_EQ(bounds(), (std::vector<double>{36, 72, 200, 50}));
  EXPECT_EQ(ScaleItem(frame, 0.5), kSuccess);
  EXPECT_EQ(bounds(), (std::vector<double>{36, 72, 100, 25}));
  EXPECT_EQ(MoveItemToPoint(frame, PMPoint{10, 20}), kSuccess);
  EXPECT_EQ(bounds(), (std::vector<double>{10, 20, 100, 25}));
  EXPECT_EQ(RotateItems(list, 360), 0) << "a whole turn";
  // A turn that would change the frame is refused as a whole, so the bounds below are the same as
  // before.
  EXPECT_EQ(RotateItems(list, 90), -1) << "frames of this program keep no angle";
  EXPECT_EQ(bounds(), (std::vector<double>{10, 20, 100, 25}));
  EXPECT_EQ(SetItemHeight({doc, 9999}, 50), kFailure);
}

TEST_F(FramesRoad, ItemKindsOfASampleDocument) {
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(layout->GetItemKind(40), 0) << "no document";
  Open(kIterationDoc);
  // Picture frames and the empty frame 45 are the same kind, 2; the text frame is 3 and the group
  // 5. Images, links, pages and UIDs that do not exist give 0. The sample has no tables, so
  // GetFrameOfTable hands back the UID it was given, even an unknown one.
  struct {
    int32 mUID;
    int16 mKind, mFrameOrTable, mUnmarkedText;
  } cases[] = {{40, 2, 1, 0}, {43, 3, 1, 1}, {45, 2, 1, 0}, {46, 5, 0, 0}, {47, 2, 1, 0},
               {41, 0, 0, 0}, {42, 0, 0, 0}, {31, 0, 0, 0}, {9999, 0, 0, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(layout->GetItemKind(c.mUID), c.mKind) << c.mUID;
    EXPECT_EQ(layout->IsFrameOrTable(c.mUID), c.mFrameOrTable) << c.mUID;
    EXPECT_EQ(layout->IsUnmarkedTextFrame(c.mUID), c.mUnmarkedText) << c.mUID;
    EXPECT_EQ(layout->IsTable(c.mUID), 0) << c.mUID;
    EXPECT_EQ(layout->GetFrameOfTable(c.mUID), c.mUID) << c.mUID;
  }
  layout->Release();
}

TEST_F(FramesRoad, ListsAlignMoveAndExpand) {
  IDataBase* doc = Open(kIterationDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  // The list holds UIDs in the place of pointers. They are cast through intptr_t both ways and
  // must not be followed as addresses.
  IUNI_PointerList list;
  auto fill = [&](std::vector<int32> fUIDs) {
    list.RemoveAll();
    for (int32 uid : fUIDs) list.Append(reinterpret_cast<void*>(static_cast<intptr_t>(uid)));
  };
  // Top and left straight from the item's geometry. On page 1 these equal page coordinates, as the
  // page starts at the spread's origin.
  auto topLeft = [&](int32 fUID) {
    InterfacePtr<IGeometry> g(static_cast<IGeometry*>(doc->Instantiate(static_cast<UID>(fUID), hostlayoutiid::kGeometry)));
    return std::vector<double>{g->GetBounds().mTop, g->GetBounds().mLeft};
  };
  // 45 and 40 share the left edge 72, their common top is 72: moved to page 1's corner plus (10, 5).
  fill({45, 40});
  // The list moves as one block. Its common corner is 72, 72, so both frames shift by -62 and -67:
  // frame 40 comes to 10, 5 and frame 45 from 420 to 358. Their distance is kept.
  EXPECT_EQ(layout->MoveItems(&list, Value(10), Value(5)), 0);
  EXPECT_EQ(topLeft(40), (std::vector<double>{10, 5})) << "the common corner of the list";
  EXPECT_EQ(topLeft(45), (std::vector<double>{358, 5}));
  EXPECT_EQ(layout->AlignItems(&list, Value(0), Value(0)), 0);
  EXPECT_EQ(topLeft(40), (std::vector<double>{0, 0}));
  EXPECT_EQ(layout->AlignItems(&list, nullptr, Value(0)), -1);
  fill({});
  EXPECT_EQ(layout->AlignItems(&list, Value(0), Value(0)), -1) << "no item, no page";
  // One step for MoveItems and one for AlignItems, though each moved two frames; the two refused
  // calls added none.
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 2);

  fill({46, 43});
  // ExpandItems replaces the list's contents in place. Group 46 itself disappears in favour of its
  // members, and frame 50 stands alone because it has no content.
  EXPECT_EQ(layout->ExpandItems(&list), 0);
  std::vector<int32> expanded;
  // The cursor has to be set back before reading. GetAt(-1) then gives the entry that Next has
  // just moved to.
  list.ResetCursor();
  while (list.Next()) expanded.push_back(static_cast<int32>(reinterpret_cast<intptr_t>(list.GetAt(-1))));
  EXPECT_EQ(expanded, (std::vector<int32>{48, 47, 50, 44, 43})) << "group members, each after its content";
  // A text frame whose story anchors a frame: the anchored frame, then the frame's content.
  fill({43});
  // Puts frame 45 into story 80, the story of text frame 43.
  ASSERT_EQ(TextUtils::PutInline(doc, 80, 0, 45, nullptr), kSuccess);
  EXPECT_EQ(layout->ExpandItems(&list), 0);
  expanded.clear();
  list.ResetCursor();
  while (list.Next()) expanded.push_back(static_cast<int32>(reinterpret_cast<intptr_t>(list.GetAt(-1))));
  EXPECT_EQ(expanded, (std::vector<int32>{45, 44, 43})) << "anchored frames come before the content";
  EXPECT_EQ(layout->ExpandItems(nullptr), -1);
  layout->Release();
}


TEST_F(FramesRoad, CreatePlaceIntoAndDeleteAFrame) {
  ASSERT_TRUE(TestWritePicture(mDir.File("pic.png"), TestPicFormat::Png, TestPicPixels::Rgb, 300, 200, 150));
  IDataBase* doc = Open(kFramesDoc);
  const std::string before = Saved(doc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  // The arguments are kind, top, left, width, height and page, so the last two measurements are
  // sizes and not edges as in SetBounds. The answer is the new UID, with 0 for a refusal.
  EXPECT_EQ(layout->CreateFrame(3, Value(10), Value(20), Value(100), Value(50), 2), 0);
  EXPECT_EQ(layout->CreateFrame(2, nullptr, Value(20), Value(100), Value(50), 2), 0);
  EXPECT_EQ(layout->CreateFrame(2, Value(10), Value(20), Value(100), Value(50), 5), 0) << "no such page";
  EXPECT_EQ(layout->CreateFrame(2, Value(10), Value(20), Value(0), Value(50), 2), 0) << "no size";
  // Compared with the next free UID included: a refused call does not even use up a number.
  EXPECT_EQ(Saved(doc), before);

  int32 frame = layout->CreateFrame(2, Value(10), Value(20), Value(100), Value(50), 2);
  ASSERT_NE(frame, 0);
  EXPECT_EQ(layout->GetItemKind(frame), 2);
  EXPECT_EQ(PageOf(frame), 2);
  EXPECT_EQ(LayerOf(frame), "Main");
  IOS_Box* box = Make<IOS_Box>(kHostObjBox);
  ASSERT_EQ(box->AttachBox(frame), 0);
  // Top 10 and left 20 with 100 x 50 give bottom 60 and right 120.
  EXPECT_EQ(Bounds(box), (std::vector<double>{10, 20, 60, 120})) << "page coordinates of page 2";
  box->Release();

  IOS_PictureBox* picture = Make<IOS_PictureBox>(kHostObjPictureBox);
  CWString path(TestWideText(mDir.File("pic.png")).c_str());
  picture->AttachBox(frame);
  EXPECT_EQ(picture->PlacePicture(&path.mString, 0), 0);
  EXPECT_EQ(picture->GetPictureStatus(), kPicLinked);
  picture->Release();

  EXPECT_EQ(layout->DeleteItem(frame), 0);
  EXPECT_EQ(layout->GetItemKind(frame), 0);
  EXPECT_EQ(layout->DeleteItem(frame), -1);
  EXPECT_EQ(layout->DeleteItem(0), -1);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 3) << "made, placed, deleted";
  // The frame comes back under the same UID, so the number kept in this test is valid again.
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(layout->GetItemKind(frame), 2) << "the deleted frame is back";
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  // After the third undo the frame is gone, but the number it took stays used, hence the
  // comparison without it.
  EXPECT_EQ(WithoutNextUID(Saved(doc)), WithoutNextUID(before));
  layout->Release();
}

TEST_F(FramesRoad, LayoutHelperPlacesFilesAndMapsMargins) {
  ASSERT_TRUE(TestWritePicture(mDir.File("pic.png"), TestPicFormat::Png, TestPicPixels::Rgb, 300, 200, 150));
  ASSERT_TRUE(TestWriteText(mDir.File("text.png"), "plain text"));
  IDataBase* doc = Open(kFramesDoc);
  const std::string before = Saved(doc);
  SDKLayoutHelper helper;
  // The rectangle is given as left, top, right, bottom from the corner of the margins. Page 62 is
  // the second of its spread, so 595 for the first page and 36 for the margin are added across,
  // and 36 down: 10, 20 becomes 641, 56.
  PMRect inMargins = helper.MarginRectToSpread({10, 20, 110, 70}, {doc, 62});
  EXPECT_EQ(std::vector<double>({inMargins.mLeft, inMargins.mTop, inMargins.mRight, inMargins.mBottom}),
            std::vector<double>({595 + 36 + 10, 36 + 20, 595 + 36 + 110, 36 + 70}));
  PMRect unchanged = helper.MarginRectToSpread({10, 20, 110, 70}, {doc, 10});
  EXPECT_EQ(unchanged.mLeft, 10) << "a layer has no transform";

  // The first call has a file that is no picture, the second a good picture but a layer as the
  // place to put it. Both give an invalid reference.
  EXPECT_FALSE(helper.PlaceFileInFrame(IDFile(TestWideText(mDir.File("text.png"))), {doc, 60}, {10, 10, 50, 50}, 0, 0, 0, 0, 0).IsValid());
  EXPECT_FALSE(helper.PlaceFileInFrame(IDFile(TestWideText(mDir.File("pic.png"))), {doc, 10}, {10, 10, 50, 50}, 0, 0, 0, 0, 0).IsValid());
  EXPECT_EQ(WithoutNextUID(Saved(doc)), WithoutNextUID(before)) << "a file that cannot be placed leaves no frame";
  // The rectangle handed in is 20 x 20, but the frame takes the picture's size from its top left
  // corner: 300 / 150 * 72 = 144 wide and 200 / 150 * 72 = 96 high. Starting at 700, it lies on
  // the spread's second page, which is page 3.
  UIDRef placed = helper.PlaceFileInFrame(IDFile(TestWideText(mDir.File("pic.png"))), {doc, 60}, {700, 100, 720, 120}, 0, 0, 0, 0, 0);
  ASSERT_TRUE(placed.IsValid());
  PMRect b;
  ASSERT_TRUE(GetItemBounds(placed, b));
  EXPECT_EQ(std::vector<double>({b.mLeft, b.mTop, b.mRight, b.mBottom}), std::vector<double>({700, 100, 700 + 144, 100 + 96}))
      << "fitted to 300 x 200 pixels at 150 dpi";
  EXPECT_EQ(PageOf(static_cast<int32>(placed.mUID)), 3);
  UIDRef story;
  UIDRef text = helper.CreateTextFrame({doc, 60}, {10, 10, 50, 50}, 2, 0, &story);
  ASSERT_TRUE(text.IsValid());
  EXPECT_EQ(TextUtils::StoryOfFrame(doc, text.mUID), story.mUID);
  // Searches the saved text for both attributes side by side, so the check also depends on the
  // order in which they are written.
  EXPECT_NE(Saved(doc).find("story=\"" + std::to_string(story.mUID) + "\" columns=\"2\""), std::string::npos) << Saved(doc);
}

// A PCX picture: the program reads its header, the image engine does not know the format.
void WritePcx(const std::string& fPath, int fWidth, int fHeight, int fDpi) {
  // A header alone; no pixel data follows it.
  std::vector<unsigned char> h(128, 0);
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = 8;
  // The header holds the last column and row, not the size, with the low byte first: a width of
  // 600 is stored as 599, bytes 0x57 and 0x02.
  h[8] = static_cast<unsigned char>((fWidth - 1) & 0xFF), h[9] = static_cast<unsigned char>((fWidth - 1) >> 8);
  h[10] = static_cast<unsigned char>((fHeight - 1) & 0xFF), h[11] = static_cast<unsigned char>((fHeight - 1) >> 8);
  // One byte each, so the resolution must not exceed 255.
  h[12] = h[14] = static_cast<unsigned char>(fDpi);
  h[65] = 3;
  // A failed ASSERT in a helper leaves the helper alone; the calling test goes on.
  ASSERT_TRUE(TestWriteFile(fPath, h));
}

TEST_F(PictureRoad, FileInformationThroughATemporaryFrameEqualsTheFramesOwn) {
  WritePcx(mDir.File("scan.pcx"), 600, 300, 200);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  // Like the question in the test above but without a preview, and with the answers flattened into
  // texts so that two lists can be compared directly. An answer that is missing shows as -1 or an
  // empty text.
  auto ask = [&](int32 fFrame, const std::string& fFile, std::vector<std::wstring>& fAnswers) {
    IUNI_NodeTree* tree = new CUNI_NodeTree();
    CB_LLArray* request = tree->GetOrAddArray(nullptr, kPicInfoRequest);
    for (int32 key : {kPicInfoDPI, kPicInfoModel, kPicInfoFormat, kPicInfoFirstDim, kPicInfoSecondDim}) tree->SetLong(request, key, 1);
    if (fFrame) tree->SetLong(request, kPicInfoFrame, fFrame);
    else tree->SetWString(request, kPicInfoFile, reinterpret_cast<const uchar16*>(TestWideText(mDir.File(fFile)).c_str()));
    int16 result = layout->GetPictureInformation(tree);
    CB_LLArray* answer = tree->GetArray(nullptr, kPicInfoAnswer);
    fAnswers.clear();
    for (int32 key : {kPicInfoDPI, kPicInfoModel, kPicInfoFormat})
      fAnswers.push_back(std::to_wstring(answer ? tree->GetLong(answer, key, -1) : -1));
    for (int32 key : {kPicInfoFirstDim, kPicInfoSecondDim}) {
      CWString text;
      if (answer) tree->GetWString(answer, key, &text.mString);
      fAnswers.push_back(text.Get() ? reinterpret_cast<const wchar_t*>(text.Get()) : L"");
    }
    tree->Release();
    return result;
  };
  std::vector<std::wstring> direct, temporary;
  // Frame 52 is given the picture first, so that the document can answer for the same file that is
  // asked about by path below. Text and undo count are taken after this step.
  ASSERT_EQ(Place(52, "scan.pcx", 0), 0);
  const std::string before = Saved(mDoc);
  const int32 steps = DocumentUtils::UndoCount(mDoc);
  ASSERT_EQ(ask(52, "", direct), 0);
  // 600 / 200 * 25.4 = 76.20 mm and 300 / 200 * 25.4 = 38.10 mm.
  EXPECT_EQ(direct, (std::vector<std::wstring>{L"200", L"1", L"5", L"76.20 mm", L"38.10 mm"}));
  ASSERT_EQ(ask(0, "scan.pcx", temporary), 0);
  EXPECT_EQ(temporary, direct);
  // Answered through a frame of the document, which leaves no undo step and no UID used behind.
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), steps);
  // The saved text is compared with its next free UID, so a number taken by the temporary frame
  // and not given back would show here.
  EXPECT_EQ(Saved(mDoc), before);

  const int32 afterwards = DocumentUtils::UndoCount(mDoc);
  EXPECT_EQ(ask(0, "notapicture.png", temporary), -1);
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), afterwards) << "refused before any frame is made";
  layout->Release();
}

}  // namespace
