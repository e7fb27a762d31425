// Every character a user can type survives a save and a reopen: each control character, the two
// noncharacters U+FFFE and U+FFFF and the form's own mark U+FDD0, typed into a story, carried in
// a hidden link's key bytes, in a library asset's name and in the document's name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HiddenTextSuite.h"
#include "sdk/Session.h"
#include "sdk/StreamUtil.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/library/Library.h"
#include "sdk/text/TaggedText.h"

namespace {

// 0x00-0x1F, U+FFFE, U+FFFF and U+FDD0.
std::vector<wchar_t> Characters() {
  std::vector<wchar_t> out;
  for (wchar_t c = 0; c < 0x20; ++c) out.push_back(c);
  out.insert(out.end(), {0xFFFE, 0xFFFF, 0xFDD0});
  return out;
}

template <size_t N>
std::wstring Whole(const wchar_t (&fText)[N]) {
  return std::wstring(fText, N - 1);
}

std::string Code(wchar_t fChar) {
  char text[8];
  snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(fChar));
  return text;
}

// The mark and four digits: how the file holds a character XML cannot.
std::string Escaped(wchar_t fChar) {
  char text[16];
  snprintf(text, sizeof text, "&#xFDD0;%04X", static_cast<unsigned>(fChar));
  return text;
}

std::string DocumentText(const std::string& fName) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name=")" + fName + R"(" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 200 300"><text uid="31" story="80"/></frame>
  </spread></spreads>
  <stories><story uid="80"><p>abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz</p></story></stories>
</layout-document>
)";
}

// A library of one asset per character.
std::string LibraryText(size_t fAssets) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-library format=\"1\" next-id=\"" + std::to_string(fAssets + 1) + "\">\n";
  for (size_t i = 1; i <= fAssets; ++i)
    text += "<asset id=\"" + std::to_string(i) + "\" name=\"\"><scrap origin=\"0 0\"><frame uid=\"5\" layer=\"7\" bounds=\"0 0 30 30\"/></scrap></asset>\n";
  return text + "</layout-library>\n";
}

class SavedCharacters : public HiddenTextSuite<SavedCharacters> {
public:
  static constexpr const char* kName = "SavedCharacters";
  static constexpr const char* kBindings = "<bindings/>\n";

protected:
  static std::wstring BossName(IDataBase* fDoc) {
    InterfacePtr<IDocument> boss(static_cast<IDocument*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kDocument)));
    return boss ? boss->GetName().Text() : L"(no document boss)";
  }
    static std::wstring StoryText(IDataBase* fDoc) {
    InterfacePtr<ITextModel> model(QueryModel(fDoc));
    return model->GetText(0, model->PrimaryLength()).Text();
  }
};

}  // namespace

// Each typed character between two letters; the paragraph break splits its paragraph and comes
// back as the break between two.
TEST_F(SavedCharacters, EveryCharacterTypedIntoAStory) {
  IDataBase* db = Open(DocumentText("story"));
  std::wstring typed;
  for (wchar_t c : Characters()) typed += std::wstring(L"<") + c + L">";
  typed += L"\xD800 lone";  // a surrogate without its pair, as a broken import leaves it
  ASSERT_EQ(TextUtils::InsertText(db, kStory, 0, PMString(typed)), kSuccess);
  std::wstring before = StoryText(db);
  IDataBase* again = Reopened(db, "doc.lhd");
  ASSERT_NE(again, nullptr);
  std::wstring after = StoryText(again);
  for (wchar_t c : Characters())
    EXPECT_NE(after.find(std::wstring(L"<") + c + L">"), std::wstring::npos) << Code(c) << " was lost";
  EXPECT_TRUE(after == before) << "the story changed";
  std::string file = DocumentUtils::FileOf(again)->ToText(TestWideText(mDir.Path()));
  EXPECT_NE(file.find("&lt;" + Escaped(0x0B) + "&gt;"), std::string::npos) << file;
  EXPECT_NE(file.find("&lt;" + Escaped(0) + "&gt;"), std::string::npos) << file;
}

// A link's key is stored as three bytes and a flagged fourth in its anchors' text.
TEST_F(SavedCharacters, HiddenLinkKeysWithEveryByteBelowSpace) {
  IDataBase* db = Open(DocumentText("keys"));
  auto keyOf = [](int32 fByte) { return fByte | (fByte << 8) | (fByte << 16) | (1 << 24); };
  for (int32 b = 0x1F; b >= 0; --b) {  // from the end, so the earlier indexes stay
    IOS_HiddenLink* link = Attached(keyOf(b));
    ASSERT_EQ(link->CreateLink(("ZOrb1\tk\t" + std::to_string(b) + "\t\t").c_str(), 2 * b, 2 * b + 1), 1) << b;
    link->Release();
  }
  IDataBase* again = Reopened(db, "doc.lhd");
  ASSERT_NE(again, nullptr);
  for (int32 b = 0; b < 0x20; ++b) {
    IOS_HiddenLink* link = Attached(keyOf(b));
    std::vector<std::string> links = Links(link);
    ASSERT_EQ(links.size(), 1u) << "key byte " << b;
    EXPECT_NE(links[0].find("ZOrb1\tk\t" + std::to_string(b) + "\t\t|"), std::string::npos) << links[0];
    link->Release();
  }
}

// Every asset named with one character between two letters, stored once, the library reopened.
TEST_F(SavedCharacters, LibraryAssetNames) {
  std::vector<wchar_t> chars = Characters();
  std::string path = mDir.File("parts.lhl"), error;
  ASSERT_TRUE(TestWriteText(path, LibraryText(chars.size())));
  ILibrary* library = LibraryUtils::Open(TestWideText(path), error);
  ASSERT_NE(library, nullptr) << error;
  for (size_t i = 0; i < chars.size(); ++i) library->GetAssets()->At(static_cast<int32_t>(i))->SetName(PMString(std::wstring(L"n") + chars[i] + L"m"));
  ASSERT_EQ(library->GetAssets()->Store(), kSuccess);
  LibraryUtils::Close(library);
  library = LibraryUtils::Open(TestWideText(path), error);
  ASSERT_NE(library, nullptr) << error;
  for (size_t i = 0; i < chars.size(); ++i)
    EXPECT_TRUE(library->GetAssets()->At(static_cast<int32_t>(i))->GetName().Text() == std::wstring(L"n") + chars[i] + L"m") << Code(chars[i]);
  LibraryUtils::Close(library);
}

// The document's name holds each character in the file's form; a saved change keeps all of it.
TEST_F(SavedCharacters, DocumentName) {
  std::string name, expected;
  for (wchar_t c : Characters()) {
    // A tab or line break in an attribute is a character reference, the rest the mark form.
    bool reference = c == L'\t' || c == L'\n' || c == L'\r';
    name += "n" + (reference ? "&#" + std::to_string(static_cast<int>(c)) + ";" : Escaped(c));
    std::string utf8(4, '\0');
    utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, &c, 1, &utf8[0], 4, nullptr, nullptr)));
    expected += "n" + utf8;
  }
  IDataBase* db = Open(DocumentText(name));
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(DocumentUtils::FileOf(db)->Name() == expected) << "as read";
  ASSERT_EQ(TextUtils::InsertText(db, kStory, 0, PMString("changed ")), kSuccess);
  IDataBase* again = Reopened(db, "doc.lhd");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(DocumentUtils::FileOf(again)->Name() == expected) << "after the save";
  // The document boss tells the same name, whole: it read the form's UTF-8 in the code page.
  std::wstring wide;
  for (wchar_t c : Characters()) wide += std::wstring(L"n") + c;
  EXPECT_TRUE(BossName(again) == wide) << "the boss's name";
  EXPECT_TRUE(BossName(Open(DocumentText("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE6\x97\xA5"), "greek.lhd")) ==
              L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u65E5");
}

// A NUL in imported tagged text, of either encoding, stays in its paragraph: nothing after it is
// cut at the import or at the save.
TEST_F(SavedCharacters, ANulInTaggedTextIsKept) {
  struct {
    const char* mWhat;
    std::wstring mText;
    bool mUtf16;
  } cases[] = {
      {"UTF-16", Whole(L"<UNICODE-WIN>\r\na\0b\0\0c"), true},
      {"8-bit", Whole(L"<ASCII-WIN>\r\na\0b\0\0c"), false},
  };
  for (const auto& c : cases) {
    IDataBase* db = Open(DocumentText("tagged"), std::string(c.mWhat) + ".lhd");
    std::vector<uint8_t> bytes;
    for (wchar_t w : c.mText) {
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
      if (c.mUtf16) bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    InterfacePtr<ITaggedTextImport> import(
        static_cast<ITaggedTextImport*>(CreateObject(hosttextclass::kTaggedImportProvider, hosttextiid::kTaggedImport)));
    ASSERT_TRUE(import);
    std::unique_ptr<IPMStream> stream(StreamUtil::CreatePointerReadStream(bytes.data(), static_cast<int32_t>(bytes.size())));
    UID story = kInvalidUID;
    ASSERT_EQ(import->ImportStream(stream.get(), db, 0, &story, kInvalidUID, PMString("InDesign Tagged Text")), kSuccess) << c.mWhat;
    IDataBase* again = Reopened(db, std::string(c.mWhat) + ".lhd");
    ASSERT_NE(again, nullptr) << c.mWhat;
    InterfacePtr<ITextModel> model(QueryModel(again, story));
    ASSERT_TRUE(model) << c.mWhat;
    EXPECT_TRUE(model->GetText(0, model->PrimaryLength()).Text() == Whole(L"a\0b\0\0c\r")) << c.mWhat;
  }
}
