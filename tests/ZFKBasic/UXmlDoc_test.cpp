/*
 * Tests the reader of Subversion revision records and the XML document class. The SvnInfo cases
 * give ZFK_SvnInfo a text built by Record, a resource number or nothing usable, then compare what
 * the getters put into a CString. The XmlDoc case takes one CXmlDoc through its states in order:
 * unloaded, refused input, loaded, and asked to load again. Calls answer 0 on success and a code
 * such as 29003 or 29007 on failure.
 */
#include "UString.h"
#include "UXmlDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The record carries two revisions, 1234 on the entry and 1230 on the commit, so a test expecting
// 1234 shows which one is read. Author and date go in unescaped and must not contain markup
// characters.
std::string Record(const std::string& author, const std::string& date) {
  return "<zfk_subversion_info><?xml version=\"1.0\"?>\n<info>\n<entry kind=\"dir\" path=\".\" "
         "revision=\"1234\">\n<url>https://svn.example.org/zfk/trunk</url>\n<repository>\n"
         "<root>https://svn.example.org/zfk</root>\n</repository>\n<wc-info>\n<schedule>normal"
         "</schedule>\n</wc-info>\n<commit revision=\"1230\">\n<author>" +
         author + "</author>\n<date>" + date +
         "</date>\n</commit>\n</entry>\n</info>\n</ZFK_SUBVERSION_INFO>";
}
}  // namespace

TEST(SvnInfo, ReadsTheRevisionRecord) {
  CString record(Record("jdoe", "2009-03-05T12:34:56.789012Z").c_str());
  ZFK_SvnInfo info(record);
  CString out;
  EXPECT_EQ(0, info.GetAuthor(out));
  EXPECT_STREQ("jdoe", out.Get());
  EXPECT_EQ(0, info.GetUrl(out));
  EXPECT_STREQ("https://svn.example.org/zfk/trunk", out.Get());
  // The T becomes " - ", and the fraction and the Z are dropped.
  EXPECT_EQ(0, info.GetDate(out));
  EXPECT_STREQ("2009-03-05 - 12:34:56", out.Get());
  EXPECT_EQ(0, info.GetPath(out));
  EXPECT_STREQ(".", out.Get());
  EXPECT_EQ(0, info.GetRevision(out));
  EXPECT_STREQ("1234", out.Get());
}

TEST(SvnInfo, ReadsItemFifteenOfTheVersionResource) {
  ZFK_SvnInfo info(20100);  // tests/fixtures/itemtree/svninfo.xver
  CString out;
  EXPECT_EQ(0, info.GetRevision(out));
  EXPECT_STREQ("4711", out.Get());
  EXPECT_EQ(0, info.GetAuthor(out));
  EXPECT_STREQ("builder", out.Get());
  EXPECT_EQ(0, info.GetDate(out));
  EXPECT_STREQ("2026-12-15 - 08:00:00", out.Get());
}

TEST(SvnInfo, TextsAreFirstWordsAndDatesNeedFractions) {
  // This differs from the first record in two ways: the author has a space, and the seconds have
  // no fraction.
  CString record(Record("John Doe", "2009-03-05T12:34:56Z").c_str());
  ZFK_SvnInfo info(record);
  CString out;
  EXPECT_EQ(0, info.GetAuthor(out));
  EXPECT_STREQ("John", out.Get());
  EXPECT_EQ(29003, info.GetDate(out));
}

TEST(SvnInfo, WithoutARecordEveryGetterFails) {
  CString empty("");
  ZFK_SvnInfo fromText(empty);
  ZFK_SvnInfo noId(0);
  ZFK_SvnInfo missing(31999);
  for (ZFK_SvnInfo* info : {&fromText, &noId, &missing}) {
    // The preset text shows that a failed getter leaves its output untouched.
    CString out("keep");
    EXPECT_EQ(29007, info->GetAuthor(out));
    EXPECT_EQ(29007, info->GetRevision(out));
    EXPECT_NE(0, info->GetDate(out));
    EXPECT_STREQ("keep", out.Get());
  }
}

TEST(XmlDoc, LoadsOnceAndAnswersSearches) {
  CXmlDoc doc;
  CString out;
  EXPECT_EQ(nullptr, doc.FindElement("a", nullptr, nullptr, nullptr));
  EXPECT_EQ(29003, doc.GetAttribute(out, "x", nullptr));
  CString empty("");
  EXPECT_EQ(29007, doc.Load(empty));
  CString broken("<a><b></a>");
  EXPECT_EQ(29002, doc.Load(broken));
  CString text("<r><a k=\"1\">one</a><g><a k=\"2\" v=\"x\">two words</a></g><e/></r>");
  ASSERT_EQ(0, doc.Load(text));
  CString other("<z/>");
  EXPECT_EQ(29003, doc.Load(other));
  EXPECT_EQ(nullptr, doc.FindElement("z", nullptr, nullptr, nullptr)) << "the first stays";

  mxml_node_t* second = doc.FindElement("a", "k", "2", nullptr);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, doc.GetText(out, second));
  EXPECT_STREQ("two", out.Get());
  EXPECT_EQ(0, doc.GetAttribute(out, "v", second));
  EXPECT_STREQ("x", out.Get());
  // An attribute missing from a found element counts as success and empties the output, which
  // still held "x".
  EXPECT_EQ(0, doc.GetAttribute(out, "missing", second));
  EXPECT_STREQ("", out.Get());
  EXPECT_EQ(second, doc.FindElement("a", "v", nullptr, nullptr));
  mxml_node_t* group = doc.FindElement("g", nullptr, nullptr, nullptr);
  // The first "a" in the document has k="1", so getting the second one proves that the search
  // began at the group.
  EXPECT_EQ(second, doc.FindElement("a", nullptr, nullptr, group)) << "searches below start";
  EXPECT_EQ(29003, doc.GetText(out, doc.FindElement("e", nullptr, nullptr, nullptr)));
}
