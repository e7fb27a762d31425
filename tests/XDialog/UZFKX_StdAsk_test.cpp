// The standard dialogs that ask: the rename dialog behind ZFK_AskText, the selection dialog,
// the update-cycle tab and the administrator warning, each opened from the dialog manager by
// its id and driven by window messages.
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include "DlogTestSupport.h"
#include "UStringTools.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_ZFKMain.h"
#include "UB_LLArray.h"
#include "UZFKX_StdPreferences_Tab.h"
#include "UZFKXAdminRightsWarnWap.h"

namespace {

enum { kAskEdit = 1, kAskLabel = 2, kAskCancel = 3, kAskOK = 4 };
enum { kPressOK, kPressCancel, kPressCloseBox };

std::string Title(HWND fWindow) {
  char text[512] = {0};
  GetWindowTextA(fWindow, text, sizeof text);
  return text;
}

struct AskSeen {
  std::string title, button, label, text;
  DWORD selStart = 1, selEnd = 0;
};

// Asks through ZFK_AskTextF with caption 2; the dialog is looked at, then typed into (when
// fTyped is given) and answered.
int16 AskAndAnswer(CString& fText, const wchar_t* fTyped, int32 fPress, AskSeen& fSeen, const char* fShot = nullptr) {
  UIWhenOpen(kZFKX_AskTextDlogID, [&](HWND dlg) {
    fSeen.title = Title(dlg);
    fSeen.button = UIText(dlg, kAskOK);
    fSeen.label = UIText(dlg, kAskLabel);
    fSeen.text = UIText(dlg, kAskEdit);
    SendMessageW(UIItem(dlg, kAskEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&fSeen.selStart),
                 reinterpret_cast<LPARAM>(&fSeen.selEnd));
    if (fShot) UIScreenshot(fShot, dlg);
    if (fTyped && *fTyped == L'\b') UIType(dlg, kAskEdit, L"");
    else if (fTyped) for (const wchar_t* c = fTyped; *c; ++c) SendMessageW(UIItem(dlg, kAskEdit), WM_CHAR, *c, 0);
    if (fPress == kPressOK) UIClick(dlg, kAskOK);
    else if (fPress == kPressCancel) UIClick(dlg, kAskCancel);
    else UICloseBox(dlg);
  });
  return ZFK_AskTextF(&fText, 2, 0, 0, 0, 0, "");
}

}  // namespace

TEST(StdAskText, TheRenameDialogAsksAndAnswers) {
  std::string atLimit(30000, 'n');
  struct Case {
    const char* proposed;
    const wchar_t* typed;   // L"\b": the field emptied
    int32 press;
    int16 result;
    std::string expected;
  } cases[] = {
      {"Satz 1", L"Neu", kPressOK, 1, "Neu"},                 // typing replaces the proposed text
      {"Satz 1", L"Neu", kPressCancel, 0, "Satz 1"},          // cancel: the caller's text comes back
      {"Satz 1", L"Neu", kPressCloseBox, 0, "Satz 1"},        // the close box is a cancel
      {"Satz 1", L"\b", kPressOK, 1, ""},                     // an empty name may be confirmed
      {atLimit.c_str(), nullptr, kPressOK, 1, atLimit},       // a text at the field's limit, whole
  };
  for (const Case& c : cases) {
    CString text(c.proposed);
    AskSeen seen;
    int16 result = AskAndAnswer(text, c.typed, c.press, seen, c.press == kPressCancel ? "rename" : nullptr);
    EXPECT_EQ(c.result, result) << c.expected.substr(0, 20);
    EXPECT_EQ(c.expected, std::string(text.Get())) << c.expected.substr(0, 20);
    EXPECT_EQ("Duplizieren", seen.button);                  // caption 2 of the German table
    EXPECT_EQ("Duplizieren", seen.title);                   // an empty prompt: the caption
    EXPECT_EQ("Name", seen.label);
    EXPECT_EQ(std::string(c.proposed), seen.text);
    EXPECT_EQ(0u, seen.selStart);
    EXPECT_EQ(strlen(c.proposed), seen.selEnd);               // the whole proposed text
  }
}

TEST(StdAskText, APromptAndALabelFromTheCallerAreShown) {
  CString text("alt");
  std::string title, label;
  UIWhenOpen(kZFKX_AskTextDlogID, [&](HWND dlg) {
    title = Title(dlg);
    label = UIText(dlg, kAskLabel);
    UIClick(dlg, kAskOK);
  });
  // The label comes from string table 30002 entry 3, the prompt is formatted into the title.
  EXPECT_EQ(1, ZFK_AskTextF(&text, 5, 0, 0, 30002, 3, "Satz %d umbenennen", 7));
  EXPECT_EQ("Satz 7 umbenennen", title);
  EXPECT_EQ("Umbenennen", label);
  EXPECT_STREQ("alt", text.Get());
}

namespace {

enum { kSelList = 1, kSelEdit = 2, kSelClose = 3, kSelOK = 4 };

// The value string of the selection dialog: row 1 the current value, row 2 the entries.
CString SelectValue(const char* fCurrent, std::initializer_list<const char*> fEntries) {
  CString value;
  value.AppendCell(fCurrent, 1);
  value.AppendRowDelimiter();
  for (const char* e : fEntries) value.AppendCell(e, 1);
  return value;
}

std::string Chosen(CString& fValue) {
  CString cell;
  fValue.GetCellAsCString(cell, 1, 1, 1);
  return cell.Get();
}

int32 SelectedRow(HWND fDialog) {
  return static_cast<int32>(SendMessageW(UIItem(fDialog, kSelList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void OpenSelect(CString& fValue, const char* fTitle, std::function<void(HWND)> fAction) {
  int32 flags = 0, caption = 5;
  UIWhenOpen(kZFKX_SelectDlogID, std::move(fAction));
  TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKX_SelectDlogID, &flags, &fValue, &caption,
                                  fTitle, nullptr);
}

}  // namespace

TEST(StdSelect, TheCurrentValueIsPreselectedAndConfirmWaitsForAChange) {
  CString value = SelectValue("B", {"A", "B", "C"});
  std::string edit, title;
  int32 selected = -2;
  bool okBefore = true, okAfter = false;
  OpenSelect(value, "", [&](HWND dlg) {
    title = Title(dlg);
    edit = UIText(dlg, kSelEdit);
    selected = SelectedRow(dlg);
    okBefore = IsWindowEnabled(UIItem(dlg, kSelOK)) != 0;
    UIScreenshot("select", dlg);
    UIChooseRow(dlg, kSelList, 2, false);
    okAfter = IsWindowEnabled(UIItem(dlg, kSelOK)) != 0;
    UIClick(dlg, kSelOK);
  });
  EXPECT_EQ("\xDC" "bernehmen", title);                    // no title given: caption 5
  EXPECT_EQ("", edit);
  EXPECT_EQ(1, selected);
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ("C", Chosen(value));
}

TEST(StdSelect, TypedTextsDoubleClicksCloseAndCloseBox) {
  struct Case {
    const char* current;
    const wchar_t* typed;    // null: nothing typed
    int32 row;               // row to choose first (-1: none)
    int32 press;             // kSelOK, kSelClose, 0 double click on the row, -1 close box
    std::string expectedEdit, result;
    bool emptied;
  } cases[] = {
      {"X", nullptr, -1, kSelOK, "X", "X", false},               // a value not among the entries
      {"A", L"Neu", 2, kSelOK, "", "Neu", false},                // the typed text wins over a row
      {"A", nullptr, 1, 0, "", "B", false},                      // a double click takes the row
      {"A", nullptr, -1, kSelClose, "", "", true},               // Close empties the value
      {"A", L"Neu", -1, -1, "", "A", false},                     // the close box keeps it
  };
  for (const Case& c : cases) {
    CString value = SelectValue(c.current, {"A", "B", "C"});
    std::string edit;
    int32 selected = -2;
    OpenSelect(value, "Quelle", [&](HWND dlg) {
      edit = UIText(dlg, kSelEdit);
      selected = SelectedRow(dlg);
      if (c.row >= 0) UIChooseRow(dlg, kSelList, c.row, c.press == 0);
      if (c.typed) UIType(dlg, kSelEdit, c.typed);
      if (c.press > 0) UIClick(dlg, c.press);
      else if (c.press < 0) UICloseBox(dlg);
    });
    EXPECT_EQ(c.expectedEdit, edit) << c.current;
    EXPECT_EQ(c.expectedEdit.empty() ? 0 : -1, selected) << c.current;
    if (c.emptied) {
      EXPECT_TRUE(value.IsNil());
    } else {
      EXPECT_EQ(c.result, Chosen(value)) << c.current;
    }
  }
}

TEST(StdPreferencesTab, AFreshTreeShowsTheDefaultsAndTakesChangesAtOnce) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  CB_LLArray* tree = main->GetPrefTree();
  tree->DeleteItems(kPrefUpdateChild);
  tree->DeleteItems(kPrefDebugChild);
  COS_Dlog* tab = TestApp().GetDlogMgr().OpenDlog(kDlogFromResource, kZFKX_PreferencesTabID, nullptr);
  ASSERT_NE(nullptr, tab);
  HWND dlg = tab->GetHwnd();
  EXPECT_EQ("Niemals", UIText(dlg, 1));
  EXPECT_EQ(BST_CHECKED, SendMessageW(UIItem(dlg, 2), BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(UIItem(dlg, 3), BM_GETCHECK, 0, 0));
  UIScreenshot("preferences_tab", dlg);
  UIChoosePopup(dlg, 1, 2);                                  // "Wöchentlich"
  UIClick(dlg, 3);
  CB_LLArray* update = main->GetPrefChild(kPrefUpdateChild);
  CB_LLArray* debug = main->GetPrefChild(kPrefDebugChild);
  EXPECT_EQ(3, update->GetValue<int32>(kPrefUpdateCycle, 0));
  EXPECT_EQ(1, update->GetValue<int32>(kPrefUpdateNotify, 0));
  EXPECT_EQ(1, debug->GetValue<int32>(kPrefDebugLog, 0));
  EXPECT_TRUE(main->IsTraceLogOn());                         // the trace log reads the same switch
  UIClick(dlg, 3);
  EXPECT_EQ(0, debug->GetValue<int32>(kPrefDebugLog, 1));
  tab->Close();
}

namespace {
int16 NoRights() { return 0; }
int16 Rights() { return 1; }
}  // namespace

TEST(StdAdminWarning, RightsFromTheTokenOrTheUsersAnswer) {
  struct Case {
    ZFK_AdminRightsQuery query;
    int32 press;    // 2 Continue, 3 Cancel, 0 close box, -1 no dialog expected
    int16 answer;
  } cases[] = {{Rights, -1, 1}, {NoRights, 2, 1}, {NoRights, 3, 0}, {NoRights, 0, 0}};
  for (const Case& c : cases) {
    ZFK_AdminRightsQuery previous = ZFK_SetAdminRightsQuery(c.query);
    int32 modalBefore = TestApp().Host().ModalOpened();
    std::string text;
    if (c.press >= 0)
      UIWhenOpen(kZFKX_AdminWarnDlogID, [&](HWND dlg) {
        text = UIText(dlg, 1);
        if (c.press == 2) UIScreenshot("admin_warning", dlg);
        if (c.press) UIClick(dlg, c.press);
        else UICloseBox(dlg);
      });
    EXPECT_EQ(c.answer, ZFK_CheckAdminRights()) << c.press;
    EXPECT_EQ(c.press >= 0 ? 1 : 0, TestApp().Host().ModalOpened() - modalBefore) << c.press;
    if (c.press >= 0) {
      EXPECT_EQ("Diese Software ben\xF6tigt Administrator- oder h\xF6here Zugriffsrechte.", text);
    }
    ZFK_SetAdminRightsQuery(previous);
  }
}
