// The tool's application object in the test host: its menu, its commands and the image-module gate.
#include <gtest/gtest.h>

#include "PixtrovarStage.h"
#include "TestWindows.h"
#include "ToolDialogs.h"
#include "UITestKit.h"
#include "UB_LLArray.h"
#include "UOS_DlogItem_W2K_Media.h"
#include "UOS_DlogMgr.h"
#include "UOS_Handle.h"
#include "UOS_XBinArray.h"
#include "UPixtrovarMain.h"
#include "UWinAppMain.h"
#include "UZFKX_StdUeberWap.h"

namespace {

std::vector<std::string> ItemNames(const TestHost& fHost, const std::string& fPath) {
  std::vector<std::string> names;
  for (const TestMenuItem& item : fHost.mMenuItems)
    if (item.mPath == fPath) names.push_back(item.mName);
  return names;
}

// A staged file taken away for one test and put back whatever happens.
class StagedFileAway {
public:
  explicit StagedFileAway(const std::string& fPath) : mPath(fPath) { MoveFileA(mPath.c_str(), (mPath + ".bak").c_str()); }
  ~StagedFileAway() { MoveFileA((mPath + ".bak").c_str(), mPath.c_str()); }

private:
  std::string mPath;
};

}  // namespace

TEST(ToolMenu, IsBuiltUnderTheToolsTitleAndFollowsTheOpenDocuments) {
  ToolSession session;
  session.mHost.mDocuments.push_back({1, 2, 1, {{"Layer 1", true, false}}, {}});
  session.mHost.mFrontDocument = 1;
  CPixtrovarMain* app = session.Load();
  ASSERT_NE(app, nullptr);
  TestHost& host = session.mHost;
  EXPECT_EQ(ItemNames(host, "Main:Plugin_Menu"), std::vector<std::string>({"Pixtrovar"}));
  EXPECT_TRUE(host.FindMenuItem("Pixtrovar")->mIsSubMenu);
  EXPECT_EQ(ItemNames(host, "Main:Plugin_Menu:Pixtrovar"),
            std::vector<std::string>({"Show Pixtrovar ", "Search and replace", "Open documentation", "-", "About..."}));

  host.mDocuments.clear();
  app->UpdateMenus(0);
  EXPECT_EQ(host.FindMenuItem("Show Pixtrovar ")->mEnabled, 0);
  EXPECT_EQ(host.FindMenuItem("Search and replace")->mEnabled, 0);
  EXPECT_EQ(host.FindMenuItem("About...")->mEnabled, 1);
  host.mDocuments.push_back({1, 2, 1, {{"Layer 1", true, false}}, {}});
  app->UpdateMenus(0);
  EXPECT_EQ(host.FindMenuItem("Show Pixtrovar ")->mEnabled, 1);

  // The main dialog opens (and is closed at once) and the command leaves the host on the front
  // document. (The search-and-replace command opens its dialog: its own tests drive it.)
  host.mDocuments.push_back({2, 1, 0, {{"Layer 1", true, false}}, {}});
  host.mFrontDocument = 2;
  bool opened = false;
  UIWhenOpen(CPixtrovarMain::kPixtrovarDlog, [&opened](HWND fDialog) {
    opened = true;
    UICloseBox(fDialog);
  });
  EXPECT_EQ(app->DoMenuCommand(app->GetShowToolItem(), 0), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(app->DoMenuCommand(684487, 0), 0);  // no item of the tool
  EXPECT_EQ(host.mFrontDocument, 2);
}

// The staged manual lies in the maker's folder of the module folder, one file per language: the
// menu offers it, and its command hands the file of the user's language to the PDF viewer.
TEST(ToolMenu, OffersAndOpensTheStagedManualOfTheLanguage) {
  struct Case { int16 language; const char* item; const char* file; };
  const Case cases[] = {{1, "Dokumentation \xF6" "ffnen", "Pixtrovar_D.pdf"}, {2, "Open documentation", "Pixtrovar_GB.pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ToolSession session;
    std::string manual = StageQuenvar().substr(0, StageQuenvar().rfind("\\Plug-Ins")) + "\\Quenvar\\" + c.file;
    std::vector<unsigned char> bytes = TestReadFile(manual);
    ASSERT_GT(bytes.size(), 1000u) << manual;
    EXPECT_EQ("%PDF", std::string(bytes.begin(), bytes.begin() + 4));
    CPixtrovarMain* app = session.Load(true, c.language);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetDocumentationItem(), -1);
    std::vector<std::string> names = ItemNames(session.mHost, "Main:Plugin_Menu:Pixtrovar");
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(c.item, names[2]);
    EXPECT_EQ(manual, app->GetManualPath().Get());
    UIAddressRecorder recorder;
    EXPECT_EQ(0, app->DoMenuCommand(app->GetDocumentationItem(), 0));
    std::vector<std::string> opened = recorder.Wait(1);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(0, _stricmp(manual.c_str(), opened[0].c_str())) << opened[0];
  }
  // Without the file of the language the menu has no such item.
  ToolSession session;
  StagedFileAway away(StageQuenvar().substr(0, StageQuenvar().rfind("\\Plug-Ins")) + "\\Quenvar\\Pixtrovar_GB.pdf");
  CPixtrovarMain* app = session.Load(true, 2);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(-1, app->GetDocumentationItem());
  EXPECT_EQ(ItemNames(session.mHost, "Main:Plugin_Menu:Pixtrovar"),
            std::vector<std::string>({"Show Pixtrovar ", "Search and replace", "-", "About..."}));
}

// The staged module embeds the files of its pages and its about box under their ids, keys and
// names; the Macintosh video (20001) is not part of the Windows module.
TEST(ToolResources, TheModuleEmbedsItsFilesUnderTheirIdsKeysAndNames) {
  HMODULE module = LoadLibraryExA((StageQuenvar() + "\\Pixtrovar.xdll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HINSTANCE before = CWinAppMain::GetInstance();
  CWinAppMain::SetInstance(module);
  struct Case { int32 id; const char* key; const char* name; };
  const Case cases[] = {{20000, "kAboutVideoWin", "about_Pixtrovar.WMV"},
                        {20002, "kHtmlBackground", "verlauf_Hintergrund.jpg"},
                        {20003, "kHtmlBullet", "bulletBig.gif"},
                        {30000, "kHtmlBackground", "verlauf_Hintergrund.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    COS_XBinArray xbin;
    ASSERT_EQ(0, xbin.LoadResource(c.id));
    CB_LLArray* tree = xbin.GetTree();
    EXPECT_EQ(c.id, tree->GetValue<int32>(kXBinId, 0));
    EXPECT_STREQ(c.key, tree->GetCStringText(kXBinKeyName));
    EXPECT_STREQ(c.name, tree->GetCStringText(kXBinFileName));
    COS_DisposeHandle data;
    ASSERT_EQ(0, xbin.GetData(data));
    std::vector<unsigned char> file = TestReadFile(std::string(PIX_ART_DIR) + "/" + c.name);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(data.GetSize() == static_cast<int32>(file.size()) && memcmp(data.GetData(), file.data(), file.size()) == 0);
  }
  COS_XBinArray mac;
  EXPECT_EQ(29003, mac.LoadResource(20001));
  CWinAppMain::SetInstance(before);
  FreeLibrary(module);
}

// The about box's video page writes the embedded video into the temporary folder and hands that
// file to its video item, whose player plays it (Wine's shows the picture in a window of its own);
// the file goes when the box closes, which stops the player that holds it open.
TEST(ToolAbout, TheVideoPageHandsTheEmbeddedVideoToItsPlayer) {
  ToolSession session;
  CPixtrovarMain* app = session.Load();
  ASSERT_NE(app, nullptr);
  std::string written, handed;
  std::vector<unsigned char> bytes;
  HWND about = nullptr;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND fAbout) {
    about = fAbout;
    auto* page = static_cast<CZFKX_StdUeberVideoLogo_Tab*>(app->GetDlogMgr().FindDlogByResID(kZFKX_AboutVideoPageID));
    if (page) {
      written = page->GetVideoPath();
      bytes = TestReadFile(written);
      if (auto* video = static_cast<COS_DlogItem_W2K_Video*>(page->FindItem(4))) handed = video->GetPath();
    }
  });
  UIWhen([] { return TestFindOwnWindow(L"wine_quartz_window", L"ActiveMovie Window"); }, [&](HWND fPicture) {
    UIPump(1000);
    UIScreenshot("tool_about_video_picture", fPicture);
    UIScreenshot("tool_about_video", about);
    UICloseBox(about);
  });
  EXPECT_EQ(0, app->DoMenuCommand(app->GetAboutItem(), 0));
  std::vector<unsigned char> video = TestReadFile(std::string(PIX_ART_DIR) + "/about_Pixtrovar.WMV");
  ASSERT_FALSE(video.empty());
  EXPECT_TRUE(bytes == video);
  EXPECT_NE(std::string::npos, written.find("AboutBoxVideo.wmv")) << written;
  EXPECT_EQ(written, handed);
  EXPECT_FALSE(TestFileExists(written));
}

// Without the image module the tool says so and offers no command, instead of failing later.
TEST(ToolGate, WithoutTheImageModuleTheToolSaysSoAndBuildsNoMenu) {
  ToolSession session;
  StagedFileAway away(StagedPluginFolder() + "\\ZFK_Images.xdll");
  std::string shown;
  UIWhenWindow(L"Message", [&shown](HWND fDialog) {
    shown += ChildTexts(fDialog);
    UICloseBox(fDialog);
  });
  CPixtrovarMain* app = session.Load();
  ASSERT_NE(app, nullptr);
  EXPECT_NE(shown.find("ZFK_Images.xdll could not be load."), std::string::npos) << shown;
  EXPECT_EQ(app->GetStateFlags(), (int32)CPixtrovarMain::kImageModuleMissing);
  EXPECT_TRUE(session.mHost.mMenuItems.empty());
  EXPECT_EQ(app->UpdateMenus(0), 0);
  EXPECT_EQ(app->DoMenuCommand(684301, 0), 0);
}

// The tool's string tables: per language, with language 1 standing in
// where a text has no other, and with tabs and line ends as the pages and messages need them.
TEST(ToolStrings, AreReadInTheCurrentLanguageWithGermanAsFallback) {
  ToolSession session;
  CPixtrovarMain* app = session.Load();
  ASSERT_NE(app, nullptr);
  struct Text {
    int32 mList, mIndex;
    int16 mLanguage;
    const char* mText;
  };
  const Text texts[] = {
      {20000, 0, 2, "Show Pixtrovar "},
      {20000, 6, 1, "\xdc" "ber..."},
      {20001, 46, 2, "ZFK_Images.xdll could not be load."},
      {20001, 30, 2, "Picture(s):%_TAB_%%ld"},
      {20001, 29, 1, "Seite(n):\t\t%ld"},
      {20001, 3, 1, "Es wurden nicht alle Bilder gefunden!\r\n%ld Bild(er) konnten nicht gefunden werden."},
      {20002, 19, 2, "DPI"},
      {20002, 22, 2, "Gray"},
      {20003, 6, 2, "<meta http-equiv=\"refresh\" content=\"1; URL= ./HDSearchInfo.html\">"},
      {20003, 1, 2, "\t<tr>\r\n\t\t<td valign=\"top\">___TABLEROWVALUE1___</td>\r\n\t\t<td >___TABLEROWVALUE2___</td>\r\n\t</tr>"},
  };
  for (const Text& t : texts) {
    app->SetLanguage(t.mLanguage, 0);
    EXPECT_STREQ(CString(t.mList, t.mIndex).Get(), t.mText) << t.mList << " #" << t.mIndex;
  }
  std::string header = CString(20003, 0).Get();
  EXPECT_NE(header.find("charset=UTF-8\">\r<!-- ___REFRESHTAG___ -->\n"), std::string::npos);
  EXPECT_EQ(header.substr(header.size() - 7), "\"1 px\">");  // no line end after the table
}
