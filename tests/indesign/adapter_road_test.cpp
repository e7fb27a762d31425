// The host adapter's main road in this process: the staged plug-in answers the module's host
// objects from documents of the program's runtime. The page-item iteration by flag word and
// through the module's iterator (beside the test host given the same document), picture status
// following the files on disk, relinking as one undo step, picture information, measurements.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IUNI_Handle.h"
#include "IUNI_NodeTree.h"
#include "UUNI_NodeTree.h"
#include "IUNI_WString.h"
#include "LayoutSample.h"
#include "PluginInProcess.h"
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
#include "sdk/layout/Units.h"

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
</layout-document>
)";

class AdapterRoad : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sPlugin = new PluginInProcess(sRoot.Path());
    CopyTree(BuildPath(PIX_STAGE_DIR), sRoot.Path());
    sMain = sPlugin->Load();
    ASSERT_NE(sMain, nullptr);
    TestStartModule(sMain, "AdapterRoad");
  }
  static void TearDownTestSuite() {
    TestStopModule();
    delete sPlugin;
  }
  void TearDown() override {
    for (IDataBase* d : DocumentUtils::OpenDocuments()) DocumentUtils::Close(d);
    NumberUtils::SetDecimalComma(false);
  }

  IDataBase* Open(const std::string& fText, const std::string& fName = "doc.lhd") {
    std::string path = mDir.File(fName), error;
    EXPECT_TRUE(TestWriteText(path, fText));
    IDataBase* db = DocumentUtils::Open(TestWideText(path), error);
    EXPECT_NE(db, nullptr) << error;
    return db;
  }
  std::string Saved(IDataBase* fDoc) { return DocumentUtils::FileOf(fDoc)->ToText(TestWideText(mDir.Path())); }
  template <class T>
  T* Make(int32 fKind) { return static_cast<T*>(sMain->NewObject(fKind, 0)); }

  static std::vector<int32> Items(IOS_Special* fSpecial, int32 fFirst, int32 fLast, int32 fOption, int32 fFlags) {
    std::vector<int32> out;
    fSpecial->StartPageItems(fFirst, fLast, fOption, fFlags);
    while (fSpecial->NextPageItem() == 1) out.push_back(fSpecial->GetPageItem());
    return out;
  }

  static TestTempDir sRoot;
  static PluginInProcess* sPlugin;
  static CIndesignMain* sMain;
  TestTempDir mDir;
};
TestTempDir AdapterRoad::sRoot;
PluginInProcess* AdapterRoad::sPlugin = nullptr;
CIndesignMain* AdapterRoad::sMain = nullptr;

TEST_F(AdapterRoad, PageItemsByFlagWord) {
  Open(kIterationDoc);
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
  for (const auto& c : cases) EXPECT_EQ(c.mWant, Items(special, c.mFirst, c.mLast, c.mOption, c.mFlags)) << c.mWhat;
  special->Release();
}

struct Seen {
  int32 mUID;
  int16 mMaster;
  bool operator==(const Seen& o) const { return mUID == o.mUID && mMaster == o.mMaster; }
};
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.mUID << (s.mMaster ? "M" : ""); }

std::vector<Seen> Walk(int16 fMasters, int16 fOnlyVisible, int16 fLocked) {
  std::vector<Seen> out;
  COS_BoxIterator it;
  it.Start(0, fMasters, kBoxIterPictureFrames, -1, fOnlyVisible, fLocked);
  while (it.Next()) out.push_back({it.GetItem(), it.IsOnMasterPage()});
  return out;
}

// The same document as the test host holds it: the frames the module may see, in page order.
TestDocument TestHostDocument() {
  auto frame = [](int32 uid, int32 page, bool master, const char* layer) {
    TestFrame f = {};
    f.mUID = uid;
    f.mPage = page;
    f.mMaster = master;
    f.mLayer = layer;
    return f;
  };
  return {1, 3, 1, {{"Main", true, false}, {"Hidden", false, false}, {"Locked", true, true}},
          {frame(40, 1, false, "Main"), frame(45, 1, false, "Main"), frame(47, 1, false, "Main"), frame(50, 1, false, "Main"),
           frame(51, 1, false, "Hidden"), frame(52, 1, false, "Main"), frame(64, 2, false, "Main"), frame(65, 2, false, "Main"),
           frame(63, 3, false, "Locked"), frame(22, 1, true, "Main")}};
}

TEST_F(AdapterRoad, ModuleIteratorSeesWhatTheTestHostGives) {
  Open(kIterationDoc);
  const int16 options[][3] = {{1, 1, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}};
  std::vector<std::vector<Seen>> plugin;
  for (const auto& o : options) plugin.push_back(Walk(o[0], o[1], o[2]));
  TestStopModule();
  TestHost host;
  host.mDocuments = {TestHostDocument()};
  host.mFrontDocument = 1;
  TestStartModule(&host, "AdapterRoad");
  for (size_t i = 0; i < plugin.size(); ++i)
    EXPECT_EQ(Walk(options[i][0], options[i][1], options[i][2]), plugin[i]) << "options " << i;
  EXPECT_FALSE(plugin[0].empty());
  TestStopModule();
  TestStartModule(sMain, "AdapterRoad");
}

TEST_F(AdapterRoad, LayersByName) {
  Open(kIterationDoc);
  IOS_Layer* layer = Make<IOS_Layer>(kHostObjLayer);
  CString name;
  EXPECT_EQ(layer->GetLayerOfItem(63, &name), 0);
  EXPECT_STREQ(name.Get(), "Locked");
  EXPECT_EQ(layer->GetLayerOfItem(48, &name), 0) << "a content lies on its frame's layer";
  EXPECT_STREQ(name.Get(), "Main");
  EXPECT_EQ(layer->GetLayerOfItem(9999, &name), -1);
  EXPECT_EQ(layer->IsLayerVisible("Hidden"), 0);
  EXPECT_EQ(layer->IsLayerVisible("Locked"), 1);
  EXPECT_EQ(layer->IsLayerLocked("Locked"), 1);
  EXPECT_EQ(layer->IsLayerVisible("Nobody"), 0);
  EXPECT_EQ(layer->IsLayerLocked("Nobody"), 0);
  std::vector<std::string> names;
  while (layer->GetNextLayerName(&name) == 0) names.push_back(name.Get());
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Hidden", "Locked"}));
  EXPECT_EQ(layer->GetNextLayerName(&name), -1) << "the end stays the end";
  layer->Release();
}

TEST_F(AdapterRoad, DocumentsByHandle) {
  IOS_Document* docs = Make<IOS_Document>(kHostObjDocument);
  EXPECT_EQ(docs->GetFrontDocument(), -1);
  EXPECT_EQ(docs->SetCurrentDoc(-1), -1);
  IDataBase* first = Open(kIterationDoc, "one.lhd");
  IDataBase* second = Open(kIterationDoc, "two.lhd");
  int32 h1 = DocumentUtils::HandleOf(first), h2 = DocumentUtils::HandleOf(second);
  EXPECT_EQ(docs->GetDocumentCount(), 2);
  EXPECT_EQ(docs->GetFrontDocument(), h2);
  docs->ResetDocumentIteration();
  EXPECT_EQ(docs->GetNextDocument(), h1);
  EXPECT_EQ(docs->GetNextDocument(), h2);
  EXPECT_EQ(docs->GetNextDocument(), -1);
  EXPECT_EQ(docs->GetNextDocument(), -1);
  EXPECT_EQ(docs->SetCurrentDoc(h1), 0);
  EXPECT_EQ(DocumentUtils::Front(), first);
  CString path;
  EXPECT_EQ(docs->GetDocumentPath(h1, &path), 0);
  EXPECT_NE(std::string(path.Get()).find("one.lhd"), std::string::npos);
  EXPECT_EQ(docs->IsDocumentSaved(h1), 1);
  EXPECT_EQ(docs->CloseDocument(h1), 0);
  EXPECT_EQ(docs->SetCurrentDoc(h1), -1) << "a closed document's handle matches nothing";
  EXPECT_EQ(docs->IsDocumentSaved(h1), 0);
  EXPECT_EQ(DocumentUtils::Front(), second);
  docs->Release();
}

// One picture per frame: intact, modified (its size differs), missing, embedded, empty. The
// modified and the missing one carry a proxy, as the program stores it.
class PictureRoad : public AdapterRoad {
protected:
  void SetUp() override {
    ASSERT_TRUE(TestWritePicture(mDir.File("intact.png"), TestPicFormat::Png, TestPicPixels::Rgb, 300, 200, 150));
    ASSERT_TRUE(TestWritePicture(mDir.File("modified.tif"), TestPicFormat::Tiff, TestPicPixels::Cmyk, 120, 80, 300));
    ASSERT_TRUE(TestWritePicture(mDir.File("new.jpg"), TestPicFormat::Jpeg, TestPicPixels::Gray, 400, 100, 200));
    ASSERT_TRUE(TestWriteText(mDir.File("notapicture.png"), "plain text"));
    const std::string proxy = "<proxy>" + Base64Text(TestReadFile(mDir.File("new.jpg"))) + "</proxy>";
    std::string frames;
    auto frame = [&](int uid, const std::string& image) {
      frames += "<frame uid=\"" + std::to_string(uid) + "\" layer=\"10\" bounds=\"72 72 200 200\">" + image + "</frame>";
    };
    frame(40, R"(<image uid="41" format="PNG" px="300 200" dpi="150" colour="RGB"><link uid="42" path="intact.png" stored="linked"/></image>)");
    frame(43, R"(<image uid="44" format="TIFF" px="120 80" dpi="300" colour="CMYK"><link uid="45" path="modified.tif" stored="linked" size="1"/>)" + proxy + "</image>");
    frame(46, R"(<image uid="47" format="PNG" px="10 10" dpi="72" colour="RGB"><link uid="48" path="gone.png" stored="linked"/>)" + proxy + "</image>");
    frame(49, R"(<image uid="50" format="PNG" px="300 200" dpi="150" colour="RGB"><link uid="51" path="intact.png" stored="embedded"/></image>)");
    frame(52, "");
    mDoc = Open("<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"pics\" next-uid=\"90\">"
                "<setup page-width=\"595\" page-height=\"842\"/><layers><layer uid=\"10\" name=\"Main\"/></layers>"
                "<spreads><spread uid=\"30\"><page uid=\"31\"/>" + frames + "</spread></spreads></layout-document>");
    mBox = Make<IOS_PictureBox>(kHostObjPictureBox);
  }
  void TearDown() override {
    if (mBox) mBox->Release();
    AdapterRoad::TearDown();
  }
  int16 Status(int32 fFrame) {
    mBox->AttachBox(fFrame);
    return mBox->GetPictureStatus();
  }
  std::wstring PathOf(int32 fFrame) {
    CWString path;
    mBox->AttachBox(fFrame);
    return mBox->GetPicturePath(&path.mString) == 0 ? std::wstring(reinterpret_cast<const wchar_t*>(path.Get())) : L"";
  }
  int16 Place(int32 fFrame, const std::string& fLeaf, int32 fFlags) {
    CWString path(TestWideText(mDir.File(fLeaf)).c_str());
    mBox->AttachBox(fFrame);
    return mBox->PlacePicture(&path.mString, fFlags);
  }
  int32 LinkState(UID fLink) {
    InterfacePtr<ILinkResource> r(static_cast<ILinkResource*>(mDoc->Instantiate(fLink, hostlinkiid::kLinkResource)));
    return r ? r->GetState() : -1;
  }

  IDataBase* mDoc = nullptr;
  IOS_PictureBox* mBox = nullptr;
};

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
  EXPECT_EQ(Status(49), kPicEmbedded);
  ASSERT_TRUE(TestWritePicture(mDir.File("gone.png"), TestPicFormat::Png, TestPicPixels::Rgb, 10, 10, 72));
  EXPECT_EQ(Status(46), kPicLinked) << "the file is back";
}

TEST_F(PictureRoad, RelinkIsOneUndoStepAndAFailureChangesNothing) {
  std::string before = Saved(mDoc);
  EXPECT_EQ(Place(46, "gone-too.png", 0), -1);
  EXPECT_EQ(Place(46, "notapicture.png", 0), -1);
  EXPECT_EQ(Saved(mDoc), before);
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 0);

  ASSERT_EQ(Place(46, "new.jpg", 0), 0);
  EXPECT_EQ(Status(46), kPicLinked);
  EXPECT_EQ(PathOf(46), TestWideText(mDir.File("new.jpg")));
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 1);
  int32 value = 0;
  mBox->AttachBox(46);
  EXPECT_EQ(mBox->GetPictureInfo(2, &value, 0, 0), 0);
  EXPECT_EQ(value, 4) << "the content took the new format";
  EXPECT_EQ(mBox->GetPictureInfo(5, &value, 0, 0), 0);
  EXPECT_EQ(value, 400);
  EXPECT_EQ(LinkState(48), kLinkNormal) << "size and time were taken from the new file";
  InterfacePtr<ILinkResource> link(static_cast<ILinkResource*>(mDoc->Instantiate(48, hostlinkiid::kLinkResource)));
  EXPECT_EQ(ImageUtils::RenderJPEG(link->GetProxy(), 64).empty(), false) << "a fresh proxy";

  ASSERT_TRUE(DocumentUtils::Undo(mDoc));
  EXPECT_EQ(Saved(mDoc), before);
  EXPECT_EQ(Status(46), kPicMissing);

  ASSERT_EQ(Place(49, "new.jpg", kPlaceEmbedIfEmbedded), 0);
  EXPECT_EQ(Status(49), kPicEmbedded) << "embedding kept";
  ASSERT_EQ(Place(52, "new.jpg", 0), 0);
  EXPECT_EQ(Status(52), kPicLinked) << "placed into the empty frame";
}

TEST_F(PictureRoad, PictureInformationOfFramesAndFilesLeavesItemsUnchanged) {
  std::string before = Saved(mDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  auto ask = [&](int32 fFrame, const std::string& fFile, IUNI_NodeTree& fTree) {
    CB_LLArray* request = fTree.GetOrAddArray(nullptr, 10);
    for (int32 key : {100, 101, 102, 103, 104, 200}) fTree.SetLong(request, key, 1);
    if (fFrame) fTree.SetLong(request, 202, fFrame);
    else fTree.SetWString(request, 201, reinterpret_cast<const uchar16*>(TestWideText(mDir.File(fFile)).c_str()));
    return layout->GetPictureInformation(&fTree);
  };
  struct {
    int32 mFrame;
    const char* mFile;
    int32 mDpi, mColour, mFormat;
    const wchar_t* mWidth;
    int32 mPreviewFormat;
  } cases[] = {{43, "", 300, 2, 10, L"10.16 mm", 2},  // missing or not, the stored picture answers
               {46, "", 72, 1, 7, L"3.53 mm", 2},
               {0, "new.jpg", 200, 3, 4, L"50.80 mm", 4}};
  for (const auto& c : cases) {
    IUNI_NodeTree* tree = new CUNI_NodeTree();
    EXPECT_EQ(ask(c.mFrame, c.mFile, *tree), 0) << c.mFrame;
    CB_LLArray* answer = tree->GetArray(nullptr, 20);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(tree->GetLong(answer, 100, 0), c.mDpi) << c.mFrame;
    EXPECT_EQ(tree->GetLong(answer, 101, 0), c.mColour) << c.mFrame;
    EXPECT_EQ(tree->GetLong(answer, 102, 0), c.mFormat) << c.mFrame;
    CWString width;
    tree->GetWString(answer, 103, &width.mString);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(width.Get())), c.mWidth) << c.mFrame;
    if (c.mPreviewFormat > 0) {
      EXPECT_EQ(tree->GetLong(answer, 201, 0), c.mPreviewFormat) << c.mFrame;
    }
    tree->Release();
  }
  EXPECT_EQ(Saved(mDoc), before);
  EXPECT_EQ(DocumentUtils::UndoCount(mDoc), 0);
  layout->Release();
}

TEST_F(AdapterRoad, MeasurementsFollowTheProgramsDecimalSeparator) {
  IOS_FixedValue* v = Make<IOS_FixedValue>(kHostObjFixedValue);
  CString text;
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
  NumberUtils::SetDecimalComma(false);
  v->ToString(&text, 1);
  EXPECT_STREQ(text.Get(), "12.5%");
  v->SetDouble(-1.7);
  v->Round();
  EXPECT_EQ(v->GetLong(), -1);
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

}  // namespace
