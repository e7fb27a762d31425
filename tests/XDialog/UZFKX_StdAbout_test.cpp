// The about box: which pages it shows for an application, the version rows, the clipboard
// copy, and the addresses its buttons hand to the system's browser and mail program (recorded
// by a program registered in their place, so nothing leaves the machine).
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include <utility>
#include <vector>
#include "DlogTestSupport.h"
#include "IUNI_Object.h"
#include "TestFiles.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_W2K_Media.h"
#include "UOS_ObjectTypes.h"
#include "UZFKX_StdUeberWap.h"

namespace {

enum { kTab = 1 };
enum { kUpdateBtn = 1, kEmailBtn = 2, kHomeBtn = 3, kVideo = 4 };
enum { kRowList = 1, kSupportBtn = 2, kCopyBtn = 3 };
typedef std::vector<std::pair<std::string, std::string>> Rows;

// What the application object and its host tell the about box, set for one test and put back.
class AboutSetting {
public:
  AboutSetting(int32 fPicture, int32 fVideo) : mName(TestApp().GetModuleName()), mDevID(TestApp().GetDevID()) {
    TestApp().mAboutPictureID = fPicture;
    TestApp().mAboutVideoID = fVideo;
    TestApp().SetModuleName("Pixtrovar");
    TestApp().SetDevID(33);
  }
  ~AboutSetting() {
    TestApp().mAboutPictureID = TestApp().mAboutVideoID = 0;
    TestApp().SetModuleName(mName.c_str());
    TestApp().SetDevID(mDevID);
    TestApp().mMakeObject = nullptr;
    UITestHost& host = TestApp().Host();
    host.mHeader = host.mVersionCode = 0;
    host.mSerial.clear();
  }

private:
  std::string mName;
  int32 mDevID;
};

std::vector<std::string> TabTitles(HWND fAbout) {
  HWND tabs = UIItem(fAbout, kTab);
  std::vector<std::string> titles;
  for (int i = 0; i < static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)); ++i) {
    char text[128] = {0};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    titles.push_back(text);
  }
  return titles;
}

// A click on a tab, as the control reports it to the dialog.
void ChooseTab(HWND fAbout, int32 fIndex) {
  HWND tabs = UIItem(fAbout, kTab);
  NMHDR header = {tabs, kTab, static_cast<UINT>(TCN_SELCHANGING)};
  SendMessageW(fAbout, WM_NOTIFY, kTab, reinterpret_cast<LPARAM>(&header));
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(fIndex), 0);
  header.code = static_cast<UINT>(TCN_SELCHANGE);
  SendMessageW(fAbout, WM_NOTIFY, kTab, reinterpret_cast<LPARAM>(&header));
}

HWND Page(int32 fResID) { return UIDialogWindow(fResID); }

Rows VersionRows() {
  Rows rows;
  COS_Dlog* page = TestApp().GetDlogMgr().FindDlogByResID(kZFKX_AboutVersionPageID);
  auto* list = page ? static_cast<COS_DlogItem_Uni_List*>(page->FindListItem(kRowList)) : nullptr;
  for (int32 r = 0; list && r < list->GetRowCount(); ++r) {
    CString type, content;
    list->GetCellText(type, 0, r);
    list->GetCellText(content, 1, r);
    rows.emplace_back(type.Get(), content.Get());
  }
  return rows;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// Presses a button of a page; answers the text of the message it raised ("" for none).
std::string PressAndReadMessage(HWND fPage, int32 fButton) {
  std::string message;
  UIWhenOpen(30006, [&message](HWND dlg) {
    message = UIText(dlg, 4);
    UIClick(dlg, 7);
  }, 1500);
  UIClick(fPage, fButton);
  UIPump(50);
  UIForgetPlans();   // a press that shows no message answers ""
  return message;
}

struct FakeDownload : IUNI_Object {
  int32 released = 0;
  void Release() override { ++released; }
};

}  // namespace

TEST(StdAbout, ThePagesFollowWhatTheApplicationHas) {
  struct Case {
    int32 picture, video;
    std::vector<std::string> titles;
    const char* shot;
  } cases[] = {{0, 20000, {"Quenvar", "Information"}, "about_video"},
               {0, 0, {"Information"}, "about_information"},
               {30016, 20000, {"Quenvar", "Quenvar", "Information"}, "about_picture"}};
  for (const Case& c : cases) {
    AboutSetting setting(c.picture, c.video);
    std::vector<std::string> titles;
    std::string title;
    bool videoVisible = false, firstShown = false, focusInPage = false;
    UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
      char text[128] = {0};
      GetWindowTextA(about, text, sizeof text);
      title = text;
      titles = TabTitles(about);
      int32 first = c.picture ? kZFKX_AboutPicturePageID : c.video ? kZFKX_AboutVideoPageID : kZFKX_AboutVersionPageID;
      firstShown = IsWindowVisible(Page(first)) != 0;
      UIScreenshot(c.shot, about);
      if (c.video) {
        // The last tab: the old page is hidden before the new one is shown, and the keyboard follows.
        SetFocus(UIItem(about, kTab));
        ChooseTab(about, static_cast<int32>(titles.size()) - 1);
        videoVisible = IsWindowVisible(Page(kZFKX_AboutVideoPageID)) != 0;
        focusInPage = IsChild(Page(kZFKX_AboutVersionPageID), GetFocus()) != 0;
        UIScreenshot("about_information_tab", about);
      }
      UICloseBox(about);
    });
    TestApp().ShowAbout();
    EXPECT_EQ("Pixtrovar", title);
    EXPECT_EQ(c.titles, titles);
    EXPECT_TRUE(firstShown);
    if (c.video) {
      EXPECT_FALSE(videoVisible);
      EXPECT_TRUE(focusInPage);
    }
    EXPECT_EQ(nullptr, UIDialogWindow(kZFKX_AboutVersionPageID));   // the pages went with the box
  }
}

// A hidden update button once left its caption standing alone beside the mail button.
TEST(StdAbout, AHiddenUpdateButtonTakesItsCaptionAlong) {
  AboutSetting setting(0, 20000);
  TestApp().mHideUpdate = 1;
  bool buttonShown = true, captionShown = true, mailShown = false;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
    HWND page = Page(kZFKX_AboutVideoPageID);
    buttonShown = IsWindowVisible(UIItem(page, 1)) != 0;
    captionShown = IsWindowVisible(UIItem(page, 6)) != 0;
    mailShown = IsWindowVisible(UIItem(page, 2)) != 0;
    UICloseBox(about);
  });
  TestApp().ShowAbout();
  TestApp().mHideUpdate = 0;
  EXPECT_FALSE(buttonShown);
  EXPECT_FALSE(captionShown);
  EXPECT_TRUE(mailShown);
}

// A video the player cannot decode is handed over once and leaves the box and the program
// running: a second play on it made Wine's player fault. Its file goes when the box closes.
TEST(StdAbout, AVideoThePlayerCannotDecodeLeavesTheBoxStanding) {
  AboutSetting setting(0, 9070);
  std::string written, handed;
  std::vector<unsigned char> bytes;
  bool boxStands = false;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
    auto* page = static_cast<CZFKX_StdUeberVideoLogo_Tab*>(TestApp().GetDlogMgr().FindDlogByResID(kZFKX_AboutVideoPageID));
    if (page) {
      written = page->GetVideoPath();
      bytes = TestReadFile(written);
      if (auto* video = static_cast<COS_DlogItem_W2K_Video*>(page->FindItem(kVideo))) handed = video->GetPath();
    }
    UIPump(300);
    boxStands = IsWindowVisible(about) != 0;
    UICloseBox(about);
  });
  TestApp().ShowAbout();
  EXPECT_TRUE(boxStands);
  EXPECT_EQ("These bytes are no video.\n", std::string(bytes.begin(), bytes.end()));
  EXPECT_NE(std::string::npos, written.find("AboutBoxVideo.wmv")) << written;
  EXPECT_EQ(written, handed);
  EXPECT_FALSE(TestFileExists(written));
}

TEST(StdAbout, TheVersionRowsNameModuleAndHostAndGoToTheClipboard) {
  AboutSetting setting(0, 0);
  UITestHost& host = TestApp().Host();
  host.mVersionCode = 8;
  host.mHeader = 0;
  host.mInterface = 1004;
  host.mSerial = "AB&CD#EF?GH%IJ0123456789";   // 24 characters
  Rows rows;
  std::string clipboard;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
    rows = VersionRows();
    UIClick(Page(kZFKX_AboutVersionPageID), kCopyBtn);
    clipboard = ClipboardText();
    UICloseBox(about);
  });
  TestApp().ShowAbout();
  for (auto it = rows.begin(); it != rows.end();)
    it = (it->first == "Product No.") ? rows.erase(it) : it + 1;
  Rows expected = {{"Version", "5.0.0.5"},
                   {"Long Version", "5.0.0.5 (test)"},
                   {"Patch ID", "00000000"},
                   {"PlugIn SDK", "CS4"},
                   {"CS Serial Number", "AB&CD#EF?GH%IJ012345XXXX"},
                   {"ZFK Header", "0"},
                   {"Interface", "1004"},
                   {"OS Version", "Win2000/WinXP"}};
  EXPECT_EQ(expected, rows);                                         // no "Debug Log" while it is off
  EXPECT_EQ(0u, clipboard.find("Version\t5.0.0.5\t\r\nLong Version\t5.0.0.5 (test)\t\r\n"));
  EXPECT_NE(std::string::npos, clipboard.find("OS Version\tWin2000/WinXP\t\r\n"));

  host.mSerial = "ABCDEFGHIJ012345678";      // 19 characters: shown whole
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
    rows = VersionRows();
    UICloseBox(about);
  });
  TestApp().ShowAbout();
  bool found = false;
  for (auto& r : rows) found = found || (r.first == "CS Serial Number" && r.second == "ABCDEFGHIJ012345678");
  EXPECT_TRUE(found);
}

TEST(StdAbout, TheButtonsHandTheirAddressesToBrowserAndMailProgram) {
  AboutSetting setting(0, 20000);
  TestApp().Host().mSerial = "AB&CD#EF?GH%IJ";
  TestApp().Host().mVersionCode = 8;
  UIAddressRecorder recorder;
  std::string noDownload, withDownload;
  FakeDownload download;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND about) {
    HWND logo = Page(kZFKX_AboutVideoPageID);
    TestApp().mMakeObject = [](int32 fType, int32) -> void* {
      return fType == kObjHttpDownload ? UITestApp::kNoObject : nullptr;
    };
    noDownload = PressAndReadMessage(logo, kUpdateBtn);               // the factory makes none
    TestApp().mMakeObject = [&download](int32 fType, int32) -> void* {
      return fType == kObjHttpDownload ? &download : nullptr;
    };
    withDownload = PressAndReadMessage(logo, kUpdateBtn);
    UIClick(logo, kEmailBtn);
    UIClick(logo, kHomeBtn);
    UIClick(Page(kZFKX_AboutVersionPageID), kSupportBtn);
    UICloseBox(about);
  });
  TestApp().ShowAbout();
  EXPECT_EQ("Can't check for Update", noDownload);
  EXPECT_EQ("", withDownload);
  EXPECT_EQ(1, download.released);
  std::vector<std::string> addresses = recorder.Wait(4);
  ASSERT_EQ(4u, addresses.size());
  // Started one after the other, the programs may record in any order.
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ("http://www.quenvar.example", addresses[0]);
  EXPECT_EQ("http://www.quenvar.example/checkupdate.php?Name=Pixtrovar&DevID=33&OS=WINDOWS&Version=5&Fix=0&"
            "BugFix=0&Release=5",
            addresses[1]);
  EXPECT_EQ("mailto:info@quenvar.example", addresses[2]);
  const std::string& mail = addresses[3];
  EXPECT_EQ(0u, mail.find("mailto:support@quenvar.example?subject=Supportanfrage%20zu%20Pixtrovar%205.0.0.5&body="
                          "Liebes%20Quenvar-Support-Team%2C%0D%0A%0D%0Aich%20habe%20folgendes%20Problem%20mit%20"
                          "Pixtrovar%205.0.0.5%3A%0D%0A%0D%0A%0D%0A%0D%0A"))
      << mail;
  EXPECT_NE(std::string::npos, mail.find("CS%20Serial%20Number%09%09%09AB%26CD%23EF%3FGH%25IJ%09%09%0D%0A")) << mail;
  EXPECT_NE(std::string::npos, mail.find("Version%09%09%09%09%095.0.0.5%09%09%0D%0A")) << mail;
  EXPECT_EQ(std::string::npos, mail.find_first_of(" &#", mail.find("&body=") + 6)) << mail;   // nothing raw
}

// The update address carries the module's own name as it stands, without percent-encoding.
TEST(StdAbout, TheUpdateAddressCarriesTheNameAsItStands) {
  const int16 parts[4] = {5, 1, 2, 7};
  CString address;
  CZFKX_StdUeberLogo_Tab::FormatUpdateAddress(address, "Pixtrovar Pro", 33, parts);
  EXPECT_STREQ("http://www.quenvar.example/checkupdate.php?Name=Pixtrovar Pro&DevID=33&OS=WINDOWS&Version=5&Fix=2&"
               "BugFix=1&Release=7",
               address.Get());
}
