// The document file of the layout program: the sample reads and saves back unchanged, link
// paths are resolved and stored relative, every fault names its line, and no truncation or
// mutation of the sample gets a half document open.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include <mxml.h>

#include "HostRun.h"
#include "sdk/HostRuntime.h"
#include "sdk/PMString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/graphics/Links.h"

namespace {

std::string SampleText() {
  std::vector<unsigned char> bytes = TestReadFile(BuildPath(LH_SAMPLES_DIR) + "\\harbour\\harbour.lhd");
  return std::string(bytes.begin(), bytes.end());
}

const std::wstring kFolder = L"C:\\Docs\\harbour";

std::string Replace(std::string fText, const std::string& fFrom, const std::string& fTo) {
  size_t at = fText.find(fFrom);
  EXPECT_NE(at, std::string::npos) << fFrom;
  if (at != std::string::npos) fText.replace(at, fFrom.size(), fTo);
  return fText;
}

}  // namespace

TEST(LhdDocument, ReadsTheSampleAndSavesItBackUnchanged) {
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(SampleText(), kFolder, error)) << error;
  EXPECT_EQ(doc.Name(), "harbour");
  ASSERT_EQ(doc.FrameCount(), 4);
  EXPECT_EQ(doc.SpreadCount(), 2);
  LhdDocument::Frame first = doc.FrameAt(0);
  EXPECT_EQ(first.mUID, 32u);
  EXPECT_DOUBLE_EQ(first.mTop, 72);
  EXPECT_DOUBLE_EQ(first.mRight, 372);
  // Relative links are resolved against the document's folder, absolute ones kept.
  EXPECT_EQ(first.mLinkPath, kFolder + L"\\Links\\harbour.tif");
  EXPECT_EQ(doc.FrameAt(2).mLinkPath, L"C:\\Archive\\logo.png");

  std::string saved = doc.ToText(kFolder);
  EXPECT_NE(saved.find("path=\"Links\\harbour.tif\""), std::string::npos);
  EXPECT_NE(saved.find("path=\"C:\\Archive\\logo.png\""), std::string::npos);
  LhdDocument again;
  ASSERT_TRUE(again.ReadText(saved, kFolder, error)) << error;
  EXPECT_EQ(again.ToText(kFolder), saved);
  // Saved into another folder, the link keeps pointing at the same file.
  EXPECT_NE(doc.ToText(L"D:\\Elsewhere").find("path=\"C:\\Docs\\harbour\\Links\\harbour.tif\""), std::string::npos);
}

TEST(LhdDocument, EveryFaultNamesItsLine) {
  struct Case {
    const char* mFrom;
    const char* mTo;
    const char* mError;
  } cases[] = {
      {"<setup ", "<setip ", "line 3: unknown element <setip>"},
      {"name=\"Notes\"", "name=\"Notes\" colour=\"red\"", "line 6: unknown attribute colour of <layer>"},
      {"bounds=\"72 72 372 372\"", "bounds=\"72 72 372\"", "line 16: bad value of bounds"},
      {"stored=\"linked\" size=\"6251880\"", "stored=\"lost\" size=\"6251880\"", "line 18: bad value of stored"},
      {"<page uid=\"31\" master=\"20\"/>", "<page master=\"20\"/>", "line 15: <page> lacks uid"},
      {"<frame uid=\"43\"", "<frame uid=\"33\"", "line 25: uid 33 is not unique"},
      {"<sections>", "<sections><page uid=\"99\"/>", "line 12: <page> cannot stand in <sections>"},
      {"<layer uid=\"10\" name=\"Pictures\" visible=\"1\" locked=\"1\"/>", "<layer uid=\"10\" name=\"Pictures\">stray</layer>",
       "line 5: <layer> holds no text"},
      {"kind=\"tint\"", "kind=\"spot\"", "line 45: bad value of kind"},
      {"<swatch uid=\"55\"", "<swatch uid=\"56\"", "line 44: uid 56 is not unique"},
      {"format=\"1\"", "format=\"2\"", "line 2: format 2 is not known"},
      {"next-uid=\"60\"", "next-uid=\"52\"", "line 2: next-uid is not above every uid"},
      {"page-width=\"595.276\"", "page-width=\"nan\"", "line 3: bad value of page-width"},
      {"page-height=\"841.89\"", "page-height=\"-841.89\"", "line 3: bad value of page-height"},
      {"page-width=\"595.276\"", "page-width=\"inf\"", "line 3: bad value of page-width"},
      // A frame's bounds are refused as the page's sizes are: nan, either infinity, out of range.
      {"bounds=\"72 72 372 372\"", "bounds=\"nan 72 372 372\"", "line 16: bad value of bounds of <frame>"},
      {"bounds=\"72 72 372 372\"", "bounds=\"72 inf 372 372\"", "line 16: bad value of bounds of <frame>"},
      {"bounds=\"72 72 372 372\"", "bounds=\"72 72 -inf 372\"", "line 16: bad value of bounds of <frame>"},
      {"bounds=\"72 72 372 372\"", "bounds=\"72 72 372 1e999\"", "line 16: bad value of bounds of <frame>"},
      {"margins=\"36 36 36 36\"", "margins=\"36 36 nan 36\"", "line 3: bad value of margins of <setup>"},
  };
  for (const Case& c : cases) {
    LhdDocument doc;
    std::string error, checked;
    EXPECT_FALSE(doc.ReadText(Replace(SampleText(), c.mFrom, c.mTo), kFolder, error)) << c.mTo;
    EXPECT_EQ(error.rfind(c.mError, 0), 0u) << error;
    EXPECT_FALSE(doc.IsOpen());
    // The save's check, which keeps no text the rules allow, finds the same.
    EXPECT_FALSE(LhdDocument::CheckText(Replace(SampleText(), c.mFrom, c.mTo), checked));
    EXPECT_EQ(checked, error);
  }
  LhdDocument doc;
  std::string error;
  EXPECT_FALSE(doc.ReadText(Replace(SampleText(), "</layers>", "</layer>"), kFolder, error));
  EXPECT_EQ(error.rfind("line 7: ", 0), 0u) << error;
  // Bytes FF FE switched the parser to UTF-16, which then read past the text.
  EXPECT_FALSE(doc.ReadText(Replace(SampleText(), "name=\"Notes\"", "name=\"\xFF\xFENotes\""), kFolder, error));
  EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
}

// Regression: a table's widths were read as text: "50 nan 50" opened with one column whose cells
// could not be edited, and a negative width was let in. They are refused as a frame's bounds are.
TEST(LhdDocument, RefusesTableWidthsThatAreNoWidths) {
  auto withTable = [](const std::string& fWidths) {
    return Replace(Replace(SampleText(), "Archive, 2019 to 2026.</p>",
                           "Archive, 2019 to 2026.</p><table uid=\"61\" at=\"0\" widths=\"" + fWidths +
                               "\"><row><cell uid=\"62\">a</cell><cell uid=\"63\"/><cell uid=\"64\"/></row></table>"),
                   "next-uid=\"60\"", "next-uid=\"70\"");
  };
  struct Case {
    const char* mWidths;
    bool mOpens;
  } cases[] = {{"50 50 50", true}, {"50 0 50.5", true}, {"50 nan 50", false}, {"50 50 inf", false},
               {"-10 50 50", false}, {"50 1e999 50", false}, {"50 x 50", false}, {"50  50 50", true}};
  for (const Case& c : cases) {
    LhdDocument doc;
    std::string error;
    EXPECT_EQ(c.mOpens, doc.ReadText(withTable(c.mWidths), kFolder, error)) << c.mWidths << ": " << error;
    if (!c.mOpens) {
      EXPECT_EQ(error.rfind("line 39: bad value of widths of <table>", 0), 0u) << error;
    }
  }
}

// Groups nested a thousand deep overflowed the stack of the readers that walk the tree.
TEST(LhdDocument, RefusesGroupsNestedTooDeep) {
  auto nested = [](int fDepth) {
    std::string open, close;
    for (int i = 0; i < fDepth; ++i) {
      open += "<group uid=\"" + std::to_string(100 + i) + "\">\n";
      close += "</group>";
    }
    return Replace(Replace(SampleText(), "<spread uid=\"30\">", "<spread uid=\"30\">" + open + close),
                   "next-uid=\"60\"", "next-uid=\"5000\"");
  };
  LhdDocument doc;
  std::string error;
  EXPECT_TRUE(doc.ReadText(nested(20), kFolder, error)) << error;
  EXPECT_FALSE(doc.ReadText(nested(1000), kFolder, error));
  EXPECT_EQ(0u, error.rfind("line ", 0)) << error;
  EXPECT_NE(std::string::npos, error.find("nested deeper than")) << error;
  EXPECT_FALSE(doc.IsOpen());
}

// Each cut of the sample, and a few thousand seeded changes of it, read cleanly: a document or
// an error, never a half-open one; and the save's check, which keeps no text the rules allow,
// says the same of each as the reading does.
TEST(LhdDocument, SurvivesEveryTruncationAndSeededMutations) {
  const std::string sample = SampleText();
  auto readOnce = [](const std::string& fText) {
    LhdDocument doc;
    std::string error, checked;
    bool read = doc.ReadText(fText, kFolder, error);
    EXPECT_EQ(read, doc.IsOpen());
    EXPECT_EQ(read, error.empty()) << error;
    EXPECT_EQ(LhdDocument::CheckText(fText, checked), read) << fText;
    EXPECT_EQ(checked, error) << fText;
    if (!read) {
      EXPECT_EQ(0u, error.rfind("line ", 0)) << error;
    }
    return read;
  };
  int opened = 0;
  for (size_t n = 0; n < sample.size(); ++n) opened += readOnce(sample.substr(0, n));
  // Only cuts inside the blank tail after the end tag still read.
  EXPECT_LE(opened, 2);

  std::mt19937 random(20261215);
  const char alphabet[] = "<>/=\" abc019\n&;-";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0;
  for (; runs < 4000 && std::chrono::steady_clock::now() < deadline; ++runs) {
    std::string text = sample;
    for (int k = 0; k < 1 + static_cast<int>(random() % 3); ++k) {
      size_t at = random() % text.size();
      char c = alphabet[random() % (sizeof alphabet - 1)];
      switch (random() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        default: text.erase(at, 1);
      }
    }
    readOnce(text);
  }
  EXPECT_GT(runs, 500);
}

TEST(LhdDocument, SavesBesideAndRenames) {
  TestTempDir dir;
  std::wstring path = PMString(dir.File("doc.lhd").c_str()).Text();
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), "old"));
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(SampleText(), PMString(dir.Path().c_str()).Text(), error)) << error;
  ASSERT_TRUE(doc.Write(path, error)) << error;
  EXPECT_FALSE(TestFileExists(dir.File("doc.lhd.saving")));
  LhdDocument back;
  ASSERT_TRUE(back.Read(path, error)) << error;
  EXPECT_EQ(back.FrameAt(0).mLinkPath, PMString(dir.File("Links\\harbour.tif").c_str()).Text());
  // A folder that is not there: an error, and nothing written.
  EXPECT_FALSE(doc.Write(PMString(dir.File("none\\doc.lhd").c_str()).Text(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(back.Read(PMString(dir.File("missing.lhd").c_str()).Text(), error));
}

// The text is written into room made for about the file's size: a document that grew far past
// the file it was read from is still saved whole.
TEST(LhdDocument, ADocumentGrownPastItsFileIsSavedWhole) {
  TestTempDir dir;
  std::wstring path = PMString(dir.File("doc.lhd").c_str()).Text();
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), SampleText()));
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.Read(path, error)) << error;
  std::string name(20 * SampleText().size(), 'n');
  mxmlElementSetAttr(mxmlFindElement(doc.Tree(), doc.Tree(), "layout-document", nullptr, nullptr, MXML_DESCEND), "name", name.c_str());
  ASSERT_TRUE(doc.Write(path, error)) << error;
  LhdDocument back;
  ASSERT_TRUE(back.Read(path, error)) << error;
  EXPECT_EQ(back.Name(), name);
  EXPECT_EQ(back.FrameCount(), 4);
}

// Comments before the root and among the elements are no content, and a save keeps them.
TEST(LhdDocument, AcceptsAndKeepsComments) {
  std::string text = Replace(Replace(SampleText(), "<layout-document", "<!-- made by hand -->\n<layout-document"), "<layers>",
                             "<!-- the layers -->\n  <layers><!-- first: pictures -->");
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(text, kFolder, error)) << error;
  EXPECT_EQ(doc.FrameCount(), 4);
  std::string saved = doc.ToText(kFolder);
  for (const char* comment : {"<!-- made by hand -->", "<!-- the layers -->", "<!-- first: pictures -->"})
    EXPECT_NE(saved.find(comment), std::string::npos) << comment;
}

// Saving a document with nothing changed into the file it came from leaves the bytes as the
// user wrote them (quote marks, entities, no final line end); a change or another file is written.
TEST(LhdDocument, ASaveWithNothingChangedLeavesTheFileAlone) {
  TestTempDir dir;
  std::string written = Replace(Replace(SampleText(), "name=\"harbour\"", "name='harbour &amp; quay'"), "format=\"1\"", "format='1'");
  while (!written.empty() && (written.back() == '\n' || written.back() == '\r')) written.pop_back();
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), written));
  std::wstring path = PMString(dir.File("doc.lhd").c_str()).Text(), other = PMString(dir.File("other.lhd").c_str()).Text();
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.Read(path, error)) << error;
  EXPECT_TRUE(doc.SavesUnchanged(path));
  EXPECT_FALSE(doc.SavesUnchanged(other));
  // The same text read from elsewhere has no file to be unchanged against.
  LhdDocument fromText;
  ASSERT_TRUE(fromText.ReadText(written, PMString(dir.Path().c_str()).Text(), error)) << error;
  EXPECT_FALSE(fromText.SavesUnchanged(path));
  ASSERT_TRUE(fromText.Write(other, error)) << error;
  fromText.KeepSavedForm(other);
  EXPECT_TRUE(fromText.SavesUnchanged(other));
}

// The shortcut holds only while the file is the one last read or written: a file changed on
// disk since (to bytes of the same length, or by another program after a save-as) is written
// again, and the save says so.
TEST(LhdDocument, AFileChangedOnDiskSinceIsWrittenAgain) {
  TestTempDir dir;
  std::wstring path = PMString(dir.File("doc.lhd").c_str()).Text(), other = PMString(dir.File("other.lhd").c_str()).Text();
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), SampleText()));
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.Read(path, error)) << error;
  std::string edited = SampleText();
  edited[edited.find("harbour")] = 'H';
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), edited));
  EXPECT_FALSE(doc.SavesUnchanged(path)) << "the same length, other bytes";

  IDataBase* db = DocumentUtils::Open(path, error);
  ASSERT_NE(db, nullptr) << error;
  bool written = false;
  ASSERT_TRUE(DocumentUtils::Save(db, other, error, &written)) << error;
  EXPECT_TRUE(written);
  ASSERT_TRUE(DocumentUtils::Save(db, other, error, &written)) << error;
  EXPECT_FALSE(written) << "nothing changed since the save";
  ASSERT_TRUE(TestWriteText(dir.File("other.lhd"), "changed by another program"));
  ASSERT_TRUE(DocumentUtils::Save(db, other, error, &written)) << error;
  EXPECT_TRUE(written);
  std::vector<unsigned char> bytes = TestReadFile(dir.File("other.lhd"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), DocumentUtils::FileOf(db)->ToText(PMString(dir.Path().c_str()).Text()));
  DocumentUtils::Close(db);
}

// A tree whose text the file cannot carry (text put where the rules allow none, as a writer that
// skipped them would) is not saved: the old file stays as it was and nothing is left beside it.
TEST(LhdDocument, ASaveThatWouldNotReadBackIsRefused) {
  TestTempDir dir;
  std::wstring path = PMString(dir.File("doc.lhd").c_str()).Text();
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), "old"));
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(SampleText(), kFolder, error)) << error;
  mxml_node_t* setup = mxmlFindElement(doc.Tree(), doc.Tree(), "setup", nullptr, nullptr, MXML_DESCEND);
  ASSERT_NE(setup, nullptr);
  mxmlNewOpaque(setup, "stray");
  EXPECT_FALSE(doc.Write(path, error));
  EXPECT_NE(error.find("does not read back"), std::string::npos) << error;
  std::vector<unsigned char> bytes = TestReadFile(dir.File("doc.lhd"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
  EXPECT_FALSE(TestFileExists(dir.File("doc.lhd.saving")));
}

// A file without its page setup opens with the program's default page, not pages of 0 x 0, and
// the journal says so.
TEST(LhdDocument, AFileWithoutPageSetupGetsTheDefaultPage) {
  TestTempDir dir;
  std::string text = SampleText();
  size_t setup = text.find("<setup");
  ASSERT_NE(setup, std::string::npos);
  text.erase(setup, text.find("/>", setup) + 2 - setup);
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), text));
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(text, kFolder, error)) << error;
  EXPECT_TRUE(doc.HasDefaultPage());
  EXPECT_DOUBLE_EQ(doc.PageWidth(), DocumentSetup().mPageWidth);
  EXPECT_DOUBLE_EQ(doc.PageHeight(), DocumentSetup().mPageHeight);

  std::wstring journal = PMString(dir.File("journal.txt").c_str()).Text();
  HostRuntime::SetJournalFile(journal);
  IDataBase* db = DocumentUtils::Open(PMString(dir.File("doc.lhd").c_str()).Text(), error);
  HostRuntime::SetJournalFile(std::wstring());
  ASSERT_NE(db, nullptr) << error;
  DocumentUtils::Close(db);
  std::vector<unsigned char> lines = TestReadFile(dir.File("journal.txt"));
  std::string said(lines.begin(), lines.end());
  EXPECT_NE(said.find("default-page " + dir.File("doc.lhd") + " 595.276000 x 841.890000"), std::string::npos) << said;
}

// A kill during a save leaves the whole file beside the document (it never replaced it): opening
// the document removes it, and so do the next save that writes and one that has nothing to
// write, each told in the journal. A document that does not open leaves it for the user, and
// (a regression: it did so without a word) its error and the journal say so.
TEST(LhdDocument, AFileLeftBesideByAStoppedSaveIsRemoved) {
  TestTempDir dir;
  const std::string beside = dir.File("doc.lhd.saving");
  const std::wstring path = TestWideText(dir.File("doc.lhd"));
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), SampleText()));
  HostRuntime::SetJournalFile(TestWideText(dir.File("journal.txt")));
  LhdDocument doc;
  std::string error;
  bool written = false;
  ASSERT_TRUE(TestWriteText(beside, SampleText()));
  ASSERT_TRUE(doc.Read(path, error)) << error;
  EXPECT_FALSE(TestFileExists(beside)) << "opened";
  ASSERT_TRUE(TestWriteText(beside, SampleText()));
  ASSERT_TRUE(doc.Save(path, written, error)) << error;
  EXPECT_FALSE(written);
  EXPECT_FALSE(TestFileExists(beside)) << "saved unchanged";
  ASSERT_TRUE(TestWriteText(beside, "cut"));
  ASSERT_TRUE(doc.Write(path, error)) << error;
  EXPECT_FALSE(TestFileExists(beside)) << "written";
  ASSERT_TRUE(TestWriteText(dir.File("cut.lhd"), "<layout-document"));
  ASSERT_TRUE(TestWriteText(dir.File("cut.lhd.saving"), SampleText()));
  EXPECT_FALSE(doc.Read(TestWideText(dir.File("cut.lhd")), error));
  EXPECT_TRUE(TestFileExists(dir.File("cut.lhd.saving"))) << "a document that does not open";
  EXPECT_EQ(DocumentUtils::Open(TestWideText(dir.File("cut.lhd")), error), nullptr);
  EXPECT_NE(error.find("the file of a save that did not end is kept beside it: " + dir.File("cut.lhd.saving")),
            std::string::npos) << error;
  EXPECT_TRUE(TestFileExists(dir.File("cut.lhd.saving")));
  HostRuntime::SetJournalFile(L"");
  std::vector<unsigned char> lines = TestReadFile(dir.File("journal.txt"));
  std::string said(lines.begin(), lines.end());
  const std::string line = "removed-left-beside " + beside;
  size_t told = 0;
  for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) ++told;
  EXPECT_EQ(told, 3u) << said;
  EXPECT_NE(said.find("kept-left-beside " + dir.File("cut.lhd.saving")), std::string::npos) << said;
}

// The frames in one walk agree with the frames one by one.
TEST(LhdDocument, AllFramesAgreeWithFrameAt) {
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(SampleText(), kFolder, error)) << error;
  std::vector<LhdDocument::Frame> all = doc.AllFrames();
  ASSERT_EQ(static_cast<int>(all.size()), doc.FrameCount());
  for (int i = 0; i < doc.FrameCount(); ++i) {
    EXPECT_EQ(all[static_cast<size_t>(i)].mUID, doc.FrameAt(i).mUID);
    EXPECT_EQ(all[static_cast<size_t>(i)].mLinkPath, doc.FrameAt(i).mLinkPath);
    EXPECT_EQ(all[static_cast<size_t>(i)].mSpread, doc.FrameAt(i).mSpread);
  }
  EXPECT_EQ(doc.PageCounts(), (std::vector<int>{1, 2}));
}

// Relinked to a file whose preview cannot be made (an EPS), the frame keeps the preview it had.
TEST(LhdDocument, ARelinkWithoutANewPreviewKeepsTheOldOne) {
  TestTempDir dir;
  const std::string proxy = "<proxy>AAECAwQF</proxy>";
  ASSERT_TRUE(TestWriteText(dir.File("doc.lhd"), Replace(SampleText(), "</image>", proxy + "</image>")));
  ASSERT_TRUE(TestWriteText(dir.File("new.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"));
  std::string error;
  IDataBase* doc = DocumentUtils::Open(PMString(dir.File("doc.lhd").c_str()).Text(), error);
  ASSERT_NE(doc, nullptr) << error;
  EXPECT_EQ(LinkUtils::RelinkLink(doc, 34, PMString(dir.File("new.eps").c_str()).Text()), kSuccess);
  std::string text = DocumentUtils::FileOf(doc)->ToText(PMString(dir.Path().c_str()).Text());
  EXPECT_NE(text.find("new.eps"), std::string::npos);
  EXPECT_NE(text.find(proxy), std::string::npos) << text;
  DocumentUtils::Close(doc);
}

// A folder's name may hold U+FFFE, U+FFFF or a surrogate without its pair: the link's path keeps
// it (not U+FFFD) and is written in the document form. Written raw, no XML reader took the file;
// a file that holds one raw, as earlier saves wrote it, reads as it did and is written right.
TEST(LhdDocument, KeepsLinkPathsXmlCannotHold) {
  struct {
    const char* mRead;
    std::wstring mName;
    const char* mWritten;
  } cases[] = {
      {"a&#xFDD0;FFFFb", L"a\xFFFF" L"b", "a&#xFDD0;FFFFb"},
      {"a&#xFDD0;FFFEb", L"a\xFFFE" L"b", "a&#xFDD0;FFFEb"},
      {"a&#xFDD0;D800b", L"a\xD800" L"b", "a&#xFDD0;D800b"},
      {"a&#xFDD0;DFFFb", L"a\xDFFF" L"b", "a&#xFDD0;DFFFb"},
      {"a&#xFDD0;FDD0b", L"a\xFDD0" L"b", "a&#xFDD0;FDD0b"},
      {"a\xEF\xBF\xBF" "b", L"a\xFFFF" L"b", "a&#xFDD0;FFFFb"},
  };
  for (const auto& c : cases) {
    LhdDocument doc;
    std::string error;
    ASSERT_TRUE(doc.ReadText(Replace(SampleText(), "Links\\harbour", std::string("Links\\") + c.mRead), kFolder, error)) << c.mRead << error;
    EXPECT_TRUE(doc.FrameAt(0).mLinkPath == kFolder + L"\\Links\\" + c.mName + L".tif") << c.mRead;
    std::string text = doc.ToText(kFolder);
    EXPECT_NE(text.find(std::string("path=\"Links\\") + c.mWritten + ".tif\""), std::string::npos) << c.mRead;
    LhdDocument back;
    ASSERT_TRUE(back.ReadText(text, kFolder, error)) << c.mRead << error;
    EXPECT_TRUE(back.FrameAt(0).mLinkPath == kFolder + L"\\Links\\" + c.mName + L".tif") << c.mRead;
  }
  // Any other attribute that holds one raw goes out in the same form.
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(Replace(SampleText(), "name=\"Notes\"", "name=\"No\xEF\xBF\xBEtes\""), kFolder, error)) << error;
  EXPECT_NE(doc.ToText(kFolder).find("name=\"No&#xFDD0;FFFEtes\""), std::string::npos);
}

// A tab or line break in an attribute goes out as a character reference: written raw, every
// reader of the file would take it for a blank.
TEST(LhdDocument, WritesBreaksInAttributesAsReferences) {
  LhdDocument doc;
  std::string error;
  ASSERT_TRUE(doc.ReadText(Replace(SampleText(), "Links\\harbour.tif", "Links\\a&#9;b&#10;c&#13;d.tif"), kFolder, error)) << error;
  ASSERT_EQ(doc.FrameAt(0).mLinkPath, kFolder + L"\\Links\\a\tb\nc\rd.tif");
  std::string text = doc.ToText(kFolder);
  EXPECT_NE(text.find("path=\"Links\\a&#9;b&#10;c&#13;d.tif\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\x01'), std::string::npos);
  // Writing changes nothing in the document, and the text reads back to the same path.
  EXPECT_EQ(doc.FrameAt(0).mLinkPath, kFolder + L"\\Links\\a\tb\nc\rd.tif");
  LhdDocument back;
  ASSERT_TRUE(back.ReadText(text, kFolder, error)) << error;
  EXPECT_EQ(back.FrameAt(0).mLinkPath, kFolder + L"\\Links\\a\tb\nc\rd.tif");
}
