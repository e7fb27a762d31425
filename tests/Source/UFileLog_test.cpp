// The main dialog's HTML pages: each kind against its golden file, every page opened in headless
// Chromium on the Linux side (DOM checked, picture saved), and names from outside shown as text.
#include <gtest/gtest.h>

#include <functional>

#include "PixtrovarStage.h"
#include "TestFiles.h"
#include "UFileLog.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"
#include "UnixSide.h"

namespace {

const unsigned kChromiumMs = 240000;  // Chromium starts slowly on a loaded machine

std::string ReadText(const std::string& fPath) {
  std::vector<unsigned char> bytes = TestReadFile(fPath);
  return std::string(bytes.begin(), bytes.end());
}

class PageTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = mSession.Load();
    ASSERT_NE(mApp, nullptr);
    Set().ClearPaths();
    // The pages' two images, as the dialog puts them beside its pages.
    for (const char* image : {"verlauf_Hintergrund.jpg", "bulletBig.gif"})
      CopyFileA((PIX_ART_DIR "\\" + std::string(image)).c_str(), (PIX_PAGES_DIR "\\" + std::string(image)).c_str(), FALSE);
  }

  CPrefSettings& Set() { return mApp->PREFSET; }

  // A record as the frame scan leaves it (no frame behind it: the page reads only its fields).
  std::unique_ptr<CPictureArray> Record(const wchar_t* fPath, const char* fLayer) {
    std::unique_ptr<CPictureArray> record(new CPictureArray(101, 1, 0, mOn, mOn));
    EXPECT_TRUE(record->Set(CPictureArray::kPicPath, fPath));
    EXPECT_TRUE(record->Set(CPictureArray::kLayerName, fLayer));
    record->mPageNum = 2;
    EXPECT_TRUE(record->Set(CPictureArray::kHeight, L"16.93"));
    EXPECT_TRUE(record->Set(CPictureArray::kWidth, L"8.47"));
    record->mDPI = 300;
    EXPECT_TRUE(record->Set(CPictureArray::kModel, "RGB"));
    EXPECT_TRUE(record->Set(CPictureArray::kFormat, "TIFF"));
    record->mStatus = kPicEmbedded;
    return record;
  }

  CPictureCandidate* Candidate(CPictureArray& fRecord, const wchar_t* fPath) {
    CPictureCandidate* c = fRecord.AddCandidate(fPath, L"12.03.2026 10:15");
    EXPECT_TRUE(c->Set(CPictureCandidate::kSize, "1.2 MB"));
    EXPECT_TRUE(c->Set(CPictureCandidate::kHeight, L"33.87"));
    EXPECT_TRUE(c->Set(CPictureCandidate::kWidth, L"16.93"));
    c->Set(CPictureCandidate::kDPI, 150);
    EXPECT_TRUE(c->Set(CPictureCandidate::kModel, "CMYK"));
    EXPECT_TRUE(c->Set(CPictureCandidate::kFormat, "JPEG"));
    return c;
  }

  // Writes one page with the builder and answers its text.
  std::string Page(const char* fName, const std::function<ZFKErr(CFileLog&)>& fBuild) {
    CFileLog page(&Set());
    std::string path = std::string(PIX_PAGES_DIR "\\") + fName + ".html";
    page.SetFileName(CWString(path.c_str()));
    EXPECT_EQ(fBuild(page), 0) << fName;
    return ReadText(path);
  }

  std::string PagePath(const char* fName) { return std::string(PIX_PAGES_DIR "\\") + fName + ".html"; }
  std::string DomPath(const char* fName) { return std::string(PIX_PAGES_DIR "\\") + fName + ".dom"; }

  const int16 mOn = 1;
  ToolSession mSession;
  CPixtrovarMain* mApp = nullptr;
};

}  // namespace

// The pages' bytes are their contract with the browser: templates, row order, UTF-8, entities.
TEST_F(PageTest, EveryKindOfPageMatchesItsGoldenFileAndRendersInChromium) {
  std::unique_ptr<CPictureArray> record = Record(L"C:\\Layout\\Bilder\\Grüße.tif", "Ebene \xDC" "ber");  // system code page
  std::unique_ptr<CPictureArray> empty = Record(L"", "Layer 1");
  CPictureCandidate* candidate = Candidate(*record, L"D:\\Archiv\\Grüße.jpg");
  Set().AddPath(L"D:\\Archiv\\Müller", 1);
  Set().AddPath(L"E:\\Gone", 0);
  Set().mIgnoreSuffix = 1;
  Set().mCaseSensitive = 1;
  Set().mAllOpenDocu = 0;
  Set().mUseMasterPages = 1;
  Set().mShowPictureInformation = 1;
  Set().mAutoAssign = 1;
  Set().mAutoAssignRowData = CPrefSettings::kAssignByDPI;
  Set().mDPICompareOperatorRowData = CPrefSettings::kDPIAtLeast;
  Set().mDPI = 300;
  Set().mAskAssign = 1;
  struct Case {
    const char* name;
    std::function<ZFKErr(CFileLog&)> build;
    const char* shows;  // a text the rendered page holds
  } cases[] = {
      {"picinfo", [&](CFileLog& p) { return p.WritePicInfo(record.get()); }, "C:\\Layout\\Bilder\\Grüße.tif"},
      {"picinfo_nopath", [&](CFileLog& p) { return p.WritePicInfo(empty.get()); }, "<table"},
      {"candidate", [&](CFileLog& p) { return p.WriteCandidateInfo(candidate); }, "D:\\Archiv\\Grüße.jpg"},
      {"searchinfo", [&](CFileLog& p) { return p.WriteSearchInfo(CWString(L"D:\\Archiv"), CWString(L"D:\\Archiv\\a.tif")); },
       "Last found picture:"},
      {"searchend", [&](CFileLog& p) { return p.WriteSearchEnd(0, 3, 120, CWString(L"D:\\Archiv\\a.tif")); },
       "3 folder(s) and 120 file(s) searched"},
      {"config", [&](CFileLog& p) { return p.WriteConfig(); }, "Greater equal 300"},
  };
  for (const Case& c : cases) {
    std::string text = Page(c.name, c.build);
    std::string golden = ReadText(PIX_GOLDEN_DIR "\\" + std::string(c.name) + ".html");
    if (text != golden) TestWriteText(PIX_ACTUAL_DIR "\\" + std::string(c.name) + ".html", text);
    EXPECT_EQ(text, golden) << c.name << ": the page written is in " PIX_ACTUAL_DIR;
    // Pictures of the four kinds of page for a person to look at; the DOM of every one.
    bool shot = std::string(c.name) == "picinfo" || std::string(c.name) == "config" || std::string(c.name) == "searchinfo" ||
                std::string(c.name) == "searchend";
    ASSERT_TRUE(ChromiumRender(PagePath(c.name), DomPath(c.name), shot ? std::string("page_") + c.name : "")) << c.name;
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(WaitForFile(DomPath(c.name), kChromiumMs)) << c.name;
    EXPECT_NE(ReadText(DomPath(c.name)).find(c.shows), std::string::npos) << c.name;
  }
}

TEST_F(PageTest, TheSettingsPageFollowsTheSwitches) {
  Set().AddPath(L"C:\\Bilder", 1);
  Set().mWildcardSearchChk = 1;
  Set().mWildcardMatchCnt = 4;
  Set().mWildcardEdit.Assign(L"*_v?");
  Set().mShowPictureInformation = 1;
  Set().mAutoSearchAndAssign = 1;
  Set().mAskAssign = 1;  // not asked in the automatic mode
  Set().mUseEmbeddedPicts = 1;
  std::string page = Page("wildcard", [](CFileLog& p) { return p.WriteConfig(); });
  EXPECT_NE(page.find(">Wildcard search<"), std::string::npos);
  EXPECT_NE(page.find(">Match:4<"), std::string::npos);
  EXPECT_NE(page.find(">Wildcard mask: *_v?<"), std::string::npos);
  EXPECT_NE(page.find("Search and assign automatically"), std::string::npos);
  EXPECT_EQ(page.find("Ask before switching pictures"), std::string::npos);
  EXPECT_EQ(page.find("Use suffix"), std::string::npos);  // name rules give way to the mask
  // The test host is the layout program: embedding is listed.
  EXPECT_NE(page.find("Use embedded pictures"), std::string::npos);
  EXPECT_NE(page.find("Un/Embed pictures: preserve"), std::string::npos);
}

// Layer names and paths come from documents and disks: markup in them must stay text.
TEST_F(PageTest, HostileNamesShowAsText) {
  const char* layer = "<script>document.title='owned'</script>";
  std::unique_ptr<CPictureArray> record = Record(L"C:\\A & B\\\"q\" <img src=x onerror=alert(1)>.tif", layer);
  CPictureCandidate* candidate = Candidate(*record, L"D:\\<b>bold</b> & co.jpg");
  Set().AddPath(L"D:\\</td></tr><script>x()</script>", 1);
  Set().mWildcardSearchChk = 1;
  Set().mWildcardMatchCnt = 1;
  Set().mWildcardEdit.Assign(L"<i>*</i>");
  struct Case {
    const char* name;
    std::function<ZFKErr(CFileLog&)> build;
    const char* escaped;
  } cases[] = {
      {"hostile_picinfo", [&](CFileLog& p) { return p.WritePicInfo(record.get()); }, "&lt;script&gt;document.title='owned'"},
      {"hostile_candidate", [&](CFileLog& p) { return p.WriteCandidateInfo(candidate); }, "&lt;b&gt;bold&lt;/b&gt; &amp; co"},
      {"hostile_config", [&](CFileLog& p) { return p.WriteConfig(); }, "&lt;/td&gt;&lt;/tr&gt;&lt;script&gt;x()"},
      {"hostile_search", [&](CFileLog& p) { return p.WriteSearchInfo(CWString(L"<u>folder</u>"), CWString(L"a&b")); },
       "&lt;u&gt;folder&lt;/u&gt;"},
  };
  for (const Case& c : cases) {
    std::string page = Page(c.name, c.build);
    EXPECT_NE(page.find(c.escaped), std::string::npos) << c.name;
    bool shot = &c == &cases[0];  // one picture is enough for a person to see the names as text
    ASSERT_TRUE(ChromiumRender(PagePath(c.name), DomPath(c.name), shot ? "page_hostile" : "")) << c.name;
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(WaitForFile(DomPath(c.name), kChromiumMs)) << c.name;
    std::string tree = ReadText(DomPath(c.name));
    EXPECT_NE(tree.find(c.escaped), std::string::npos) << c.name << ": " << tree;
    EXPECT_EQ(tree.find("<script"), std::string::npos) << c.name;
    EXPECT_EQ(tree.find("<img src=\"x\""), std::string::npos) << c.name;
    EXPECT_EQ(tree.find("<b>"), std::string::npos) << c.name;
    EXPECT_NE(tree.find("<title>Console</title>"), std::string::npos) << c.name;
  }
  EXPECT_NE(ReadText(PagePath("hostile_picinfo")).find("C:\\A &amp; B\\&quot;q&quot; &lt;img"), std::string::npos);
}
