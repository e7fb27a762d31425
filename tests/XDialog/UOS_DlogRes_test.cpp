// Descriptions, string tables and the in-memory template.
#include <gtest/gtest.h>
#include "DlogTestSupport.h"
#include "UOS_Dlog_W2K.h"

namespace {

// Sets the language for a test and puts it back to 1 at its end, also when an ASSERT leaves early.
// It always returns to 1, not to the language found before.
struct LanguageScope {
  explicit LanguageScope(int16 fLanguage) { TestApp().SetLanguage(fLanguage, 0); }
  ~LanguageScope() { TestApp().SetLanguage(1, 0); }
};

}  // namespace

TEST(DlogRes, TextsFollowTheLanguageWithGermanAsFallback) {
  TestDescription d(100, 50, "Nur Deutsch");
  TestDescription::Text(d.Item(1, kItemButton, 0, 0, 20, 80), kItemPropText, "Abbrechen", "Cancel");
  COS_DlogRes res(*d.Tree());
  CString text;
  LanguageScope english(2);
  EXPECT_EQ(0, res.GetDlogTitle(text, 1));
  EXPECT_STREQ("Nur Deutsch", text.Get());      // only language 1 stored
  // A language argument of 1 follows the application's language, which is 2 here, so the English
  // text comes back.
  EXPECT_EQ(0, res.GetItemText(1, text, 1));
  EXPECT_STREQ("Cancel", text.Get());
  // The fallback is German even though the application is set to English.
  EXPECT_EQ(0, res.GetItemText(1, text, 3));    // no third language: German
  EXPECT_STREQ("Abbrechen", text.Get());
  TestApp().SetLanguage(1, 0);
  EXPECT_EQ(0, res.GetItemText(1, text, 2));    // asked for English explicitly
  EXPECT_STREQ("Cancel", text.Get());
}

TEST(DlogRes, ItemNodesAreMadeOnDemandAndMissingKeysReadAsZero) {
  TestDescription d(100, 50);
  d.Item(4, kItemEdit, 1, 2, 3, 4, 0x18);
  COS_DlogRes res(*d.Tree());
  // Starts at -1 so that a read which writes nothing shows up.
  int32 v = -1;
  EXPECT_EQ(0, res.GetItemLong(4, kItemKeyFlags, v));
  EXPECT_EQ(0x18, v);
  // Reading has a side effect: item 77 was never described, yet the call succeeds and its node is
  // in the tree afterwards.
  EXPECT_EQ(0, res.GetItemLong(77, kItemKeyType, v));   // no node: an empty one is made
  EXPECT_EQ(0, v);
  EXPECT_NE(nullptr, res.FindItemNode(77, 0));
  EXPECT_EQ(0, res.GetDlogLong(kDlogPropCentred, v));
  EXPECT_EQ(0, v);
  CString text;
  // Unlike a missing number, a missing text is an error, and the text is left nil.
  EXPECT_EQ(errPointerNULL, res.GetItemHelpText(4, text, 1));
  EXPECT_TRUE(text.IsNil());
}

TEST(DlogRes, ScaleOnlyWithItsSwitch) {
  struct Case { int32 on; const char* factor; double scale; } cases[] = {
      {0, "2.5", 1.0}, {1, "2.5", 2.5}, {1, "abc", 1.0}, {1, "0", 1.0}};
  for (const Case& c : cases) {
    TestDescription d(100, 50);
    d.Prop(kDlogPropScaleOn, c.on);
    // The factor is stored as text. Without the switch, or when the text gives no usable number
    // ("abc", "0"), the scale stays 1.0.
    d.Tree()->GetCB_LLArray(kDlogKeyProps)->AddCString(kDlogPropScale, c.factor);
    COS_DlogRes res(*d.Tree());
    EXPECT_DOUBLE_EQ(c.scale, res.GetScaleX()) << c.on << " " << c.factor;
  }
}

TEST(DlogRes, StandardResourcesAreInTheModule) {
  COS_DlogRes msg, list;
  EXPECT_EQ(0, msg.LoadFromResource(30006));
  EXPECT_EQ(0, list.LoadFromResource(30000));
  int32 w = 0, h = 0;
  msg.GetDlogLong(kDlogPropWidth, w);
  msg.GetDlogLong(kDlogPropHeight, h);
  EXPECT_EQ(349, w);
  EXPECT_EQ(136, h);
  EXPECT_STREQ("kZFKX_ErrorListWap", list.GetTree()->GetCStringText(kDlogKeyName));
  COS_DlogRes missing;
  EXPECT_EQ(29003, missing.LoadFromResource(31999));

  COS_StrRes strings;
  // Dialogs and string tables are separate kinds of resource, so both can use the id 30000.
  ASSERT_EQ(0, strings.LoadFromResource(30000));
  CString text;
  struct Case { int32 id; int32 language; const char* text; } cases[] = {
      {5, 1, "Ja"}, {5, 2, "Yes"}, {8, 1, "Warnung"}, {8, 2, "Caution"}, {2, 2, "Try Again"}};
  for (const Case& c : cases) {
    EXPECT_EQ(0, strings.GetString(c.id, text, c.language));
    EXPECT_STREQ(c.text, text.Get()) << c.id;
  }
  // The text still holds the last case's string, so the nil check proves that a failed lookup
  // clears it.
  EXPECT_EQ(errPointerNULL, strings.GetString(99, text, 1));
  EXPECT_TRUE(text.IsNil());
}

TEST(DlogTemplate, HoldsTitlesOfAnyLength) {
  COS_Dlog_W2K window(1, nullptr);
  std::string title(1000, 'x');
  title += "\xE4nde";   // system code page: "ände"
  window.BuildTemplate(0x92C800C0u, 300, 200, title.c_str(), 0);
  const std::vector<uint16>& t = window.GetTemplate();
  // In 16-bit units: 11 for the header with its menu and class entries, 1004 for the title, 1 for
  // its end, 1 for the point size and 21 for the face name, 1038 in all.
  ASSERT_GE(t.size() * 2, 2u * (11 + title.size() + 1 + 1 + 21));
  // The style is stored low word first.
  EXPECT_EQ(0x00C0, t[0]);
  EXPECT_EQ(0x92C8, t[1]);
  EXPECT_EQ(300, t[7]);
  EXPECT_EQ(200, t[8]);
  EXPECT_EQ(L'x', t[11]);
  // Each byte of the title becomes one UTF-16 unit, so byte counts serve as indexes: the title
  // starts at 11 and its end mark is at 11 + 1004 = 1015.
  EXPECT_EQ(0x00E4, t[11 + 1000]);
  EXPECT_EQ(0, t[11 + title.size()]);
  EXPECT_EQ(8, t[12 + title.size()]);   // point size, then the face name
  EXPECT_EQ(L'M', t[13 + title.size()]);
  EXPECT_EQ(0u, (t.size() * 2) % 4);

  // The last argument picks the font: 0 gave 8 points and a face starting with M, 1 gives 7 points
  // and one starting with T. A second build replaces the first template.
  window.BuildTemplate(0x92CC0040u, 10, 10, "", 1);
  EXPECT_EQ(7, window.GetTemplate()[12]);
  EXPECT_EQ(L'T', window.GetTemplate()[13]);
}
