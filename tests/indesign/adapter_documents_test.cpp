// The host adapter's documents in this process, the plug-in without a tool module and with its
// print hooks bound by the test overlay: opening with and without a layout window, pages
// exported by range, printing into a PostScript file that carries the escaped document
// information, and the information block itself byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CInDocument.h"
#include "PluginInProcess.h"
#include "PrintHooks.h"
#include "TestFiles.h"
#include "sdk/Services.h"
#include "sdk/Session.h"
#include "sdk/StreamUtil.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/Output.h"
#include "sdk/layout/Pages.h"

namespace {

// Three pages: 31 | 41 42; frame 60 on page 41.
const char kThreePages[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="three" next-uid="90">
  <setup page-width="500" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads>
    <spread uid="30"><page uid="31"/></spread>
    <spread uid="40"><page uid="41"/><page uid="42"/><frame uid="60" layer="10" bounds="10 10 50 50"/></spread>
  </spreads>
</layout-document>
)";

// The print hooks on classes of their own, as services of the program.
constexpr ClassID kInsertClass(0xA7156);
const char kBindings[] = R"(<bindings>
  <class id="0xA7156"><bind iid="0x124" impl="0xA713F"/><bind iid="0x2A41" impl="0xA7140"/></class>
  <class id="0xA7157"><bind iid="0x124" impl="0xA713E"/><bind iid="0x2A40" impl="0xA713D"/></class>
</bindings>
)";

class AdapterDocuments : public PluginWithoutModuleSuite<AdapterDocuments> {
public:
  static constexpr const char* kBindings = ::kBindings;

protected:
  static void SetUpTestSuite() {
    PluginWithoutModuleSuite::SetUpTestSuite();
    HostRuntime::StartServices();
  }
  void SetUp() override { mDocs = static_cast<IOS_Document*>(sMain->NewObject(kHostObjDocument, 0)); }
  void TearDown() override {
    mDocs->Release();
    for (IDataBase* d : DocumentUtils::OpenDocuments()) DocumentUtils::Close(d);
  }

  int32 OpenThreePages(const std::string& fLeaf = "three.lhd") {
    std::string path = mDir.File(fLeaf);
    EXPECT_TRUE(TestWriteText(path, kThreePages));
    int32 handle = -7;
    EXPECT_EQ(mDocs->OpenDocument(path.c_str(), 1, &handle), 0);
    return handle;
  }
  std::string Text(const std::string& fPath) {
    std::vector<unsigned char> bytes = TestReadFile(fPath);
    return std::string(bytes.begin(), bytes.end());
  }
  static std::vector<int> Numbers(const std::string& fText, const std::string& fPattern) {
    std::vector<int> out;
    std::regex number(fPattern);
    for (std::sregex_iterator it(fText.begin(), fText.end(), number), end; it != end; ++it) out.push_back(std::stoi((*it)[1]));
    return out;
  }

  IOS_Document* mDocs = nullptr;
  TestTempDir mDir;
};

TEST_F(AdapterDocuments, FlagBitZeroOpensWithoutALayoutWindow) {
  std::string path = mDir.File("three.lhd");
  ASSERT_TRUE(TestWriteText(path, kThreePages));
  int32 hidden = -7, shown = -7;
  ASSERT_EQ(mDocs->OpenDocument(path.c_str(), 1, &hidden), 0);
  EXPECT_FALSE(DocumentUtils::HasLayoutWindow(DocumentUtils::FromHandle(hidden)));
  std::string second = mDir.File("three-shown.lhd");
  ASSERT_TRUE(TestWriteText(second, kThreePages));
  ASSERT_EQ(mDocs->OpenDocument(second.c_str(), 0, &shown), 0);
  EXPECT_TRUE(DocumentUtils::HasLayoutWindow(DocumentUtils::FromHandle(shown)));
  int32 made = -7;
  ASSERT_EQ(mDocs->NewDocument(0, "800", "600", 0, &made), 0);
  EXPECT_TRUE(DocumentUtils::HasLayoutWindow(DocumentUtils::FromHandle(made)));
  int32 none = -7;
  EXPECT_EQ(mDocs->OpenDocument(mDir.File("missing.lhd").c_str(), 1, &none), -1);
  EXPECT_EQ(none, -7);
}

// A new document's flag sets its page arrangement; a file that is open already opens nothing
// (answer 1, the handle untouched); a document inside a running command sequence may not close.
TEST_F(AdapterDocuments, NewOpenAndCloseAsTheDocumentListAllows) {
  int32 single = -7, facing = -7;
  ASSERT_EQ(mDocs->NewDocument(0, nullptr, nullptr, 0, &single), 0);
  ASSERT_EQ(mDocs->NewDocument(0, nullptr, nullptr, 1, &facing), 0);
  EXPECT_EQ(PageUtils::PageArrangement(DocumentUtils::FromHandle(single)), kPagesSingle);
  EXPECT_EQ(PageUtils::PageArrangement(DocumentUtils::FromHandle(facing)), kPagesFirstRight);
  int32 handle = OpenThreePages();
  const size_t open = DocumentUtils::OpenDocuments().size();
  int32 again = -7;
  EXPECT_EQ(mDocs->OpenDocument(mDir.File("three.lhd").c_str(), 0, &again), 1);
  EXPECT_EQ(again, -7);
  EXPECT_EQ(DocumentUtils::OpenDocuments().size(), open);
  IDataBase* db = DocumentUtils::FromHandle(handle);
  CmdUtils::BeginCommandSequence(db, PMString("step"));
  EXPECT_EQ(mDocs->CloseDocument(handle), -1) << "a step is running on it";
  EXPECT_TRUE(DocumentUtils::IsOpen(db));
  CmdUtils::EndCommandSequence();
  EXPECT_EQ(mDocs->CloseDocument(handle), 0);
  EXPECT_FALSE(DocumentUtils::IsOpen(db));
  EXPECT_EQ(mDocs->CloseDocument(handle), -1) << "closed already";
}

// Page numbers from 1, -1 for the first or the last page; a range the document does not have
// is refused and writes nothing, a range past the end stops at the last page.
TEST_F(AdapterDocuments, ExportPagesByRange) {
  int32 doc = OpenThreePages();
  struct {
    int32 mFrom, mTo;
    int16 mResult;
    std::vector<int> mPages;
  } cases[] = {{-1, -1, 0, {1, 2, 3}}, {3, 2, -1, {}}, {2, 9, 0, {2, 3}}, {2, 2, 0, {2}},  {0, 2, -1, {}},
               {-5, 2, -1, {}},        {4, -1, -1, {}}, {1, 0, -1, {}},     {1, -3, -1, {}}};
  for (const auto& c : cases) {
    std::string file = mDir.File("export " + std::to_string(c.mFrom) + " " + std::to_string(c.mTo) + ".xml");
    ASSERT_EQ(mDocs->ExportPages(doc, file.c_str(), c.mFrom, c.mTo), c.mResult) << c.mFrom << " " << c.mTo;
    EXPECT_EQ(GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES, c.mResult == 0) << c.mFrom << " " << c.mTo;
    if (c.mResult == 0) {
      EXPECT_EQ(Numbers(Text(file), "number=\"(\\d+)\""), c.mPages) << c.mFrom << " " << c.mTo;
    }
  }
  std::string file = mDir.File("items.xml");
  ASSERT_EQ(mDocs->ExportPages(doc, file.c_str(), 2, 2), 0);
  EXPECT_NE(Text(file).find("items=\"60\""), std::string::npos) << Text(file);
  EXPECT_EQ(mDocs->ExportPages(doc, nullptr, -1, -1), -1);
  EXPECT_EQ(mDocs->ExportPages(doc + 100, file.c_str(), -1, -1), -1);
}

// Through the bound hooks the print job writes the PostScript file of the adapter's path, with
// the document information escaped; an unknown style or a range the document lacks prints nothing.
TEST_F(AdapterDocuments, PrintDocumentWritesThePostScriptFile) {
  int32 doc = OpenThreePages("Report (final).lhd");
  std::string ps = mDir.File("out.ps");
  EXPECT_EQ(mDocs->PrintDocument(doc, "Proof", ps.c_str(), -1, -1), -1);
  EXPECT_EQ(mDocs->PrintDocument(doc, "[Default]", ps.c_str(), 3, 2), -1);
  EXPECT_EQ(mDocs->PrintDocument(doc, nullptr, ps.c_str(), -1, -1), -1);
  EXPECT_EQ(mDocs->PrintDocument(doc, "[Default]", nullptr, -1, -1), -1);
  EXPECT_EQ(GetFileAttributesA(ps.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(mDocs->PrintDocument(doc, "[Default]", ps.c_str(), 2, 3), 0);
  std::string text = Text(ps);
  EXPECT_EQ(Numbers(text, "%%Page: (\\d+) "), (std::vector<int>{2, 3}));
  std::string escaped;
  for (char c : mDir.File("Report (final).lhd")) escaped += (c == '\\' || c == '(' || c == ')') ? std::string("\\") + c : std::string(1, c);
  EXPECT_NE(text.find("[ /RVT_Original_Doc (" + escaped + ")\r"), std::string::npos) << text;
  EXPECT_NE(text.find("/DOCINFO pdfmark\r"), std::string::npos);
  // Outside the adapter's print the setup provider gives the job no file: nothing prints.
  std::string error;
  K2Vector<UID> pages;
  pages.push_back(31);
  EXPECT_FALSE(OutputUtils::Print(DocumentUtils::FromHandle(doc), PMString("[Default]"), pages, error));
  EXPECT_EQ(error, "no printer");
}

// The document's name in the print file's title: a line break or other control character in it
// (in the forms the document file holds them) makes no PostScript line of its own.
TEST_F(AdapterDocuments, ControlCharactersInTheNameStayInTheTitle) {
  struct {
    const char* mName;  // as the file holds it
    const char* mTitle;
  } cases[] = {
      {"three", "%%Title: three\n"},
      {"a&#10;%%Pages: 99&#13;b&#xFDD0;000B", "%%Title: (a\\012%%Pages: 99\\015b\\013)\n"},
      {"(x)&#xFDD0;0000\\y", "%%Title: (\\(x\\)\\000\\\\y)\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string path = mDir.File("named" + std::to_string(n) + ".lhd"), ps = mDir.File("named" + std::to_string(n++) + ".ps");
    std::string text = kThreePages;
    text.replace(text.find("name=\"three\""), 12, std::string("name=\"") + c.mName + "\"");
    ASSERT_TRUE(TestWriteText(path, text));
    int32 doc = -7;
    ASSERT_EQ(mDocs->OpenDocument(path.c_str(), 1, &doc), 0) << c.mName;
    ASSERT_EQ(mDocs->PrintDocument(doc, "[Default]", ps.c_str(), -1, -1), 0) << c.mName;
    std::string printed = Text(ps);
    EXPECT_NE(printed.find(c.mTitle), std::string::npos) << printed;
    EXPECT_EQ(Numbers(printed, "\n%%Pages: (\\d+)"), std::vector<int>{3}) << "one pages line: " << printed;
  }
}

// The block as the template gives it; "\", "(" and ")" escaped after a cut to 1023 bytes; only
// the document's setup gets it.
TEST_F(AdapterDocuments, TheDocumentInformationBlock) {
  const std::string plain = DocInfoBlock("C:/a.lhd", "D:20261216", "Kim");
  EXPECT_EQ(plain,
            "/pdfmark where {pop} {userdict /pdfmark /cleartomark load put} ifelse\r/languagelevel where {pop languagelevel} {1} ifelse\r"
            "2 lt { userdict (<<) cvn ([) cvn load put\r       userdict (>>) cvn (]) cvn load put\r     } if\r"
            "[ /RVT_Original_Doc (C:/a.lhd)\r  /RVT_Creation_Date (D:20261216)\r  /RVT_Username_Long (Kim)\r/DOCINFO pdfmark\r");
  std::string odd = DocInfoBlock("C:\\x\\(y).lhd", "", "a) /Evil (b");
  EXPECT_NE(odd.find("/RVT_Original_Doc (C:\\\\x\\\\\\(y\\).lhd)\r"), std::string::npos) << odd;
  EXPECT_NE(odd.find("/RVT_Username_Long (a\\) /Evil \\(b)\r"), std::string::npos) << odd;
  std::string longName(2000, 'n');
  longName[1022] = '(';
  EXPECT_NE(DocInfoBlock("", "", longName).find("(" + std::string(1022, 'n') + "\\()\r"), std::string::npos);

  InterfacePtr<IPrintInsertPSProcProvider> insert(static_cast<IPrintInsertPSProcProvider*>(CreateObject(kInsertClass, hostiid::kPrintInsertPSProcProvider)));
  ASSERT_TRUE(insert);
  EXPECT_EQ(insert->GetProcSetName().GetUTF8(), "KvPsInject");
  for (int32 position : {0, 1, 2}) {
    for (bool16 flag : {0, 1}) {
      MemoryXferBytes sink;
      std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
      bool16 handled = 7;
      insert->InsertPS(handled, position, flag, stream.get(), 0, 0);
      bool written = position == kPSInsertDocumentSetup && !flag;
      EXPECT_EQ(handled, written ? 1 : 0) << position << flag;
      std::string bytes(sink.Bytes().begin(), sink.Bytes().end());
      EXPECT_EQ(bytes.rfind("/pdfmark where ", 0) == 0 && bytes.find("\r/DOCINFO pdfmark\r") == bytes.size() - 18, written) << position << flag;
    }
  }
}

}  // namespace
