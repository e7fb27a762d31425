// The standard message and error-list dialogs, opened modally from the module's own resources
// and answered while their modal loop runs.
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include "DlogTestSupport.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_ErrorListWap.h"

namespace {

// These are the item IDs inside the message dialog. kEnter is negative so that it can share the
// fPress parameter with them without meeting an item ID, and 0 is left free to mean the close box.
enum { kHand = 1, kError = 2, kStop = 3, kText = 4, kLeft = 5, kMiddle = 6, kRight = 7, kEnter = -1 };

// A snapshot taken while the dialog is open, because its window is gone by the time Alert returns
// and nothing could be read from it then. AlertAndAnswer overwrites all of it, so one object can
// serve several calls in a row.
struct Seen {
  std::string title, text, left, middle, right;
  bool hand = false, error = false, stop = false, leftShown = false, middleShown = false, rightShown = false;
  int32 defaultID = 0;
};

// Opens the message dialog as an alert; looks at it, saves a screenshot and presses the button.
int32 AlertAndAnswer(int32 fKind, const char* fText, const char* fTitle, int32 fPress, Seen& fSeen,
                     const char* fShot = nullptr) {
  // The callback has to be registered before Alert is called, since Alert returns only after the
  // dialog has been answered. Capturing by reference works because Alert runs inside this
  // function, while the parameters are still alive.
  UIWhenOpen(kZFKX_StdMsgDlogID, [&](HWND dlg) {
    char title[256] = {0};
    GetWindowTextA(dlg, title, sizeof title);
    fSeen.title = title;
    fSeen.text = UIText(dlg, kText);
    fSeen.left = UIText(dlg, kLeft);
    fSeen.middle = UIText(dlg, kMiddle);
    fSeen.right = UIText(dlg, kRight);
    fSeen.hand = UIVisible(dlg, kHand);
    fSeen.error = UIVisible(dlg, kError);
    fSeen.stop = UIVisible(dlg, kStop);
    fSeen.leftShown = UIVisible(dlg, kLeft);
    fSeen.middleShown = UIVisible(dlg, kMiddle);
    fSeen.rightShown = UIVisible(dlg, kRight);
    UIPump(50);   // the default button is set by a posted message
    // DM_GETDEFID answers with the ID in the low word and the DC_HASDEFID marker in the high word,
    // so the marker has to be cut off before the ID can be compared.
    fSeen.defaultID = LOWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0));
    if (fShot) UIScreenshot(fShot, dlg);
    // Enter names no button, so its result shows which one the dialog treats as default. Any other
    // nonzero value clicks that item, and 0 closes the window without an answer.
    if (fPress == kEnter) {
      UIPressEnter(dlg);
    } else if (fPress) {
      UIClick(dlg, fPress);
    } else {
      UICloseBox(dlg);
    }
  });
  return TestApp().GetDlogMgr().Alert(fKind, fText, fTitle);
}

}  // namespace

// The answer follows the meaning of the button and not its place: "Abbrechen" gives 1 both in the
// middle (0x24) and on the left (0x820). The default is chosen by separate bits: 272 is 0x110 and
// 1040 is 0x410, so both show "Ja" and "Nein" through 0x10, but the first defaults to the right
// button and the second to the middle one.
TEST(StdMsg, KindsChooseIconButtonsDefaultAndAnswer) {
  struct Case {
    int32 kind;
    int32 press;
    int32 result;
    const char* right;
    const char* middle;   // null: hidden
    const char* left;
    int32 defaultID;
    int32 icon;
  } cases[] = {
      {272, kRight, 5, "Ja", "Nein", nullptr, kRight, kHand},
      {272, kMiddle, 6, "Ja", "Nein", nullptr, kRight, kHand},
      {130, kRight, 4, "OK", nullptr, nullptr, kRight, kError},
      {1040, kMiddle, 6, "Ja", "Nein", nullptr, kMiddle, kHand},
      {1040, kEnter, 6, "Ja", "Nein", nullptr, kMiddle, kHand},        // Enter presses the default
      {272, kEnter, 5, "Ja", "Nein", nullptr, kRight, kHand},
      {0x41, kLeft, 3, "Abbrechen", "Wiederholen", "Ignorieren", kRight, kStop},
      {0x24, kMiddle, 1, "OK", "Abbrechen", nullptr, kRight, kHand},   // 0x4 comes before 0x20
      {0x820, kLeft, 1, "Ja", "Nein", "Abbrechen", kLeft, kHand},
      {0x100, kRight, 4, "OK", nullptr, nullptr, kRight, kHand},       // no button bit: OK
  };
  for (const Case& c : cases) {
    Seen seen;
    // ModalOpened keeps counting over the whole run, so only the difference counts here. Together
    // with a depth of 0 afterwards it shows that exactly one modal loop was entered and that it
    // was left again.
    int32 modalBefore = TestApp().Host().ModalOpened();
    int32 result = AlertAndAnswer(c.kind, "Eine Nachricht", "Titel", c.press, seen);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ("Titel", seen.title);
    EXPECT_EQ("Eine Nachricht", seen.text);
    EXPECT_EQ(c.icon == kHand, seen.hand);
    EXPECT_EQ(c.icon == kError, seen.error);
    EXPECT_EQ(c.icon == kStop, seen.stop);
    EXPECT_TRUE(seen.rightShown);
    EXPECT_EQ(c.right, seen.right);
    EXPECT_EQ(c.middle != nullptr, seen.middleShown);
    // For a hidden button both sides become an empty string, so whatever text the hidden item
    // still carries does not matter.
    EXPECT_EQ(c.middle ? c.middle : "", c.middle ? seen.middle : "");
    EXPECT_EQ(c.left != nullptr, seen.leftShown);
    EXPECT_EQ(c.left ? c.left : "", c.left ? seen.left : "");
    EXPECT_EQ(c.defaultID, seen.defaultID);
    EXPECT_EQ(modalBefore + 1, TestApp().Host().ModalOpened());
    EXPECT_EQ(0, TestApp().Host().ModalDepth());
  }
  EXPECT_EQ(nullptr, UIDialogWindow(kZFKX_StdMsgDlogID));
}

TEST(StdMsg, DefaultTitlesTextsAndTheCloseBox) {
  Seen seen;
  EXPECT_EQ(0, AlertAndAnswer(0x90, "Wirklich?", "", 0, seen, "message-de"));   // close box: no answer
  EXPECT_EQ("Fehler", seen.title);
  EXPECT_EQ(0, TestApp().Host().ModalDepth());

  // An empty title is replaced according to the kind: 0x90 with its 0x80 bit gave the error title,
  // 0x42 with 0x40 gives the warning, and plain 0x2 the information title.
  AlertAndAnswer(0x42, "x", "", kRight, seen);
  EXPECT_EQ("Warnung", seen.title);
  AlertAndAnswer(0x2, "x", "", kRight, seen);
  EXPECT_EQ("Information", seen.title);

  // UTF-8 text only with its bit; else the bytes are taken as the system code page.
  AlertAndAnswer(0x1002, "Gr\xC3\xB6\xC3\x9F" "e", "T", kRight, seen);
  // The literal is split before the "e" because a hex escape swallows all hex digits that follow
  // it, and "e" is one. The two-byte UTF-8 sequences come back as the single bytes F6 and DF.
  EXPECT_EQ("Gr\xF6\xDF" "e", seen.text);
  AlertAndAnswer(0x2, "Gr\xF6\xDF" "e", "T", kRight, seen);
  EXPECT_EQ("Gr\xF6\xDF" "e", seen.text);

  // The language belongs to the shared application object, so it is put back right after the
  // dialog closes. The other tests expect German texts.
  TestApp().SetLanguage(2, 0);
  EXPECT_EQ(1, AlertAndAnswer(0xA0, "Save the changes?", "", kLeft, seen, "message-en"));
  TestApp().SetLanguage(1, 0);
  EXPECT_EQ("Error", seen.title);
  EXPECT_EQ("Yes", seen.right);
  EXPECT_EQ("No", seen.middle);
  EXPECT_EQ("Cancel", seen.left);
}

// The mapping is static and needs no window. A button the kind does not show, or an item that is
// no button, gives 0, the same value the close box leads to.
TEST(StdMsg, ButtonCodesByKind) {
  EXPECT_EQ(2, CZFKX_StdMsgWap::ButtonResult(0x8, kRight));
  EXPECT_EQ(1, CZFKX_StdMsgWap::ButtonResult(0x8, kMiddle));
  EXPECT_EQ(0, CZFKX_StdMsgWap::ButtonResult(0x8, kLeft));
  EXPECT_EQ(0, CZFKX_StdMsgWap::ButtonResult(0x2, kText));
}

TEST(StdErrorList, ShowsTheCollectedEntriesAndCopiesThem) {
  // Collecting is switched on before the two entries are logged, so that they are kept for the
  // list dialog.
  TestApp().SetCollectErrors(1);
  TestApp().ErrorLog(100, "UFirst.cpp", 12, -43, 29003, "Datei %s fehlt", "a.prf");
  TestApp().ErrorLog(101, "USecond.cpp", 34, 0, 29015, "Warnung");
  // Both rounds show the same two entries, so showing the list must not empty it.
  for (int16 language : {1, 2}) {
    TestApp().SetLanguage(language, 0);
    int32 rows = -1;
    std::string header, firstCell, copyTitle, clipboard;
    UIWhenOpen(kZFKX_ErrorListDlogID, [&](HWND dlg) {
      HWND list = UIItem(dlg, 1);
      rows = static_cast<int32>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      char cell[64] = {0};
      LVITEMA item = {};
      // Column 2 of the list holds the description, with the "%s" of the first entry already
      // filled in. In the clipboard text the description is the fourth field.
      item.iSubItem = 2;
      item.pszText = cell;
      item.cchTextMax = sizeof cell;
      SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
      firstCell = cell;
      HDITEMA column = {};
      char title[64] = {0};
      column.mask = HDI_TEXT;
      column.pszText = title;
      column.cchTextMax = sizeof title;
      SendMessageA(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMA, 2,
                   reinterpret_cast<LPARAM>(&column));
      header = title;
      copyTitle = UIText(dlg, 4);
      UIScreenshot(language == 1 ? "errorlist-de" : "errorlist-en", dlg);
      // The clipboard is read between the two clicks, while the dialog is still open; item 3 then
      // closes it and lets ShowStartupErrors return.
      UIClick(dlg, 4);
      CString text;
      text.FromClipboard();
      clipboard = text.Get();
      UIClick(dlg, 3);
    });
    EXPECT_EQ(1, TestApp().ShowStartupErrors());
    EXPECT_EQ(nullptr, UIDialogWindow(kZFKX_ErrorListDlogID));
    EXPECT_EQ(0, TestApp().Host().ModalDepth());
    EXPECT_EQ(2, rows);
    EXPECT_EQ("Datei a.prf fehlt", firstCell);
    EXPECT_EQ(language == 1 ? "Fehler Beschreibung" : "Error Discription", header);
    EXPECT_EQ(language == 1 ? "In Zwischenablage kopieren" : "Copy to Clipboard", copyTitle);
    // The copied text keeps its English headings in both languages, unlike the list's header.
    // Fields are parted by tabs, and lines end with a carriage return alone.
    EXPECT_EQ("Info\tOSErr\tZFKErr\tDesc\tLine\tSource\r"
              "100\t-43\t29003\tDatei a.prf fehlt\t12\tUFirst.cpp\r"
              "101\t0\t29015\tWarnung\t34\tUSecond.cpp\r",
              clipboard);
  }
  TestApp().SetLanguage(1, 0);
  TestApp().SetCollectErrors(0);
}

// Resource 9050 is given the message dialog's controller, whose initialization then reports a nil
// item. If that report were shown through another message dialog, reporting a fault could itself
// fault, so it has to arrive in a system box.
TEST(StdMsg, AFaultOfTheMessageDialogGoesToTheSystemBoxNotToItself) {
  TestApp().mMakeDialog = [](COS_Dlog* fFather, int32 fFlags, int32 fResID, COS_Dlog_Paras* fParams) -> COS_Dlog* {
    return fResID == 9050 ? new CZFKX_StdMsgWap(fResID, fFlags, fParams, fFather) : nullptr;
  };
  int32 boxes = 0, dialogsSeen = 0;
  std::string boxText;
  // Both callbacks are registered before OpenDlog, because the box and the dialog appear while
  // that call is still running.
  UIWhenWindow(L"Info", [&](HWND box) {
    ++boxes;
    dialogsSeen = TestApp().GetDlogMgr().Count();
    char text[256] = {0};
    // 0xFFFF is the ID of the text item in a system message box.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    boxText = text;
    // Posted rather than sent, so the callback returns before the box handles its OK and goes
    // away.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  UIWhenOpen(9050, [](HWND dlg) { UIClick(dlg, kRight); });
  int32 kind = 0x2, result = -1;
  COS_Dlog* opened = TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, 9050, &kind, "T", "text", &result,
                                                     nullptr);
  // The factory is held by the shared application object and would otherwise also be asked in
  // later tests.
  TestApp().mMakeDialog = nullptr;
  EXPECT_NE(nullptr, opened);
  EXPECT_EQ(1, boxes);
  EXPECT_EQ(1, dialogsSeen);   // no second message dialog
  EXPECT_EQ("Error WAP Initalize ( Item is nil )", boxText);
  EXPECT_EQ(4, result);        // the one button still answers
  EXPECT_EQ(0, TestApp().Host().ModalDepth());
}
