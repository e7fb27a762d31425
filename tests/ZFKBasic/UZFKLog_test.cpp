/*
 * Tests the logging front end against a writer that records instead of writing. Factory hands out
 * that writer and the strings and tools the front end asks for, while globals switch what it
 * offers and count requests and live objects. A log call passes through the front end into
 * gWriter, where the tests inspect lines and dumps. Because the front end keeps the writer once it
 * has it, the case without a writer has to run before the others; the Log fixture then resets the
 * shared state for each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IUNI_Tools.h"
#include "IUNI_WString.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_ZFKMainLogging.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKLog.h"
#include "UZFKMainAccess.h"

namespace {

// Texts are held as std::string copies, so they stay valid after WriteLine returns and the front
// end has released its own string.
struct Line {
  int32 flags;
  std::string process;
  int32 sourceType;
  std::string file;
  int32 line;
  std::string method;
  std::string text;
};

// The data pointer is only compared with the expected address, never followed.
struct DumpCall {
  int32 sourceType;
  int32 kind;
  void* data;
};

// The log writer as the tests see it: it records what the front end hands it.
struct RecordingWriter : COS_ZFKMainLogging {
  int16 IsActive() override { return active; }
  int16 WriteLine(int32 flags, const char* process, int32 sourceType, const char* file,
                  int32 line, const char* method, const char* text) override {
    lines.push_back({flags, process, sourceType, file, line, method, text});
    return answer;
  }
  int16 Dump(int32 sourceType, const char*, int32 kind, void* data) override {
    dumps.push_back({sourceType, kind, data});
    return 0;
  }
  int16 active = 1;
  int16 answer = 0;
  std::vector<Line> lines;
  std::vector<DumpCall> dumps;
};

// The writer has to be global, because the front end holds on to its address from one test to the
// next.
RecordingWriter gWriter;
bool gOfferWriter = false;
bool gOfferStrings = true;
std::map<int32, int> gAsked;
int gLiveStrings = 0;
int gLiveTools = 0;

// Objects made for the front end, counted so that a test sees each one released.
struct CountedString : CString {
  CountedString() { ++gLiveStrings; }
  ~CountedString() override { --gLiveStrings; }
};
struct CountedTools : IUNI_Tools {
  CountedTools() { ++gLiveTools; }
  ~CountedTools() override { --gLiveTools; }
};

// Each object is cast to its interface before it becomes a void pointer, since the receiver can
// only convert back to that same type; with several bases the addresses could differ. The writer
// is one shared object, while the other types are made anew for each request. Unlisted types get
// null.
void* Factory(int32 type, int32) {
  ++gAsked[type];
  switch (type) {
    case 38: return gOfferWriter ? static_cast<COS_ZFKMainLogging*>(&gWriter) : nullptr;
    case 9: return gOfferStrings ? static_cast<CString*>(new CountedString) : nullptr;
    case 43: return static_cast<IUNI_WStringInterface*>(new IUNI_WString);
    case 47: return static_cast<IUNI_Tools*>(new CountedTools);
  }
  return nullptr;
}

class Log : public ::testing::Test {
protected:
  void SetUp() override {
    before = ZFK_SetTestObjectFactory(Factory);
    gOfferWriter = true;
    gOfferStrings = true;
    gWriter.active = 1;
    gWriter.answer = 0;
    // This makes the front end obtain the writer and the process name while the factory offers
    // both. It comes before the clearing, so each test starts with empty records.
    ASSERT_EQ(ZFK_IsLogOn(), 1);
    gWriter.lines.clear();
    gWriter.dumps.clear();
  }
  void TearDown() override { ZFK_SetTestObjectFactory(before); }

  // Expects exactly one recorded line. A failed expectation does not stop the test, so an empty
  // record yields a blank static line instead of a reference into an empty vector.
  const Line& Only() {
    EXPECT_EQ(gWriter.lines.size(), 1u);
    static Line none{};
    return gWriter.lines.empty() ? none : gWriter.lines.back();
  }

  ZFK_TestObjectFactory before = nullptr;
};

}  // namespace

// Runs first: no writer has been obtained yet in this process.
TEST(LogWithoutWriter, WritesNothingAndKeepsAskingTheFactory) {
  ZFK_TestObjectFactory before = ZFK_SetTestObjectFactory(Factory);
  gOfferWriter = false;
  gAsked.clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ZFK_IsLogOn(), 0);
  // A null answer is not remembered, so three calls ask three times, whereas the process name is
  // kept after the first.
  EXPECT_EQ(gAsked[38], 3);
  EXPECT_EQ(gAsked[9], 1);  // the process name, made once

  EXPECT_EQ(ZFK_Log(kLogText, kLogSrcDefault, "f.cpp", 1, "M", "%s", "x"), 0);
  EXPECT_EQ(ZFK_LogText(kLogSrcDefault, "f.cpp", 1, "a", "b"), 0);
  EXPECT_EQ(ZFK_LogInt32(kLogValueLine, kLogSrcDefault, "f.cpp", 1, "n", 5), 0);
  EXPECT_EQ(gAsked[9], 1);   // no line was formatted
  EXPECT_EQ(gAsked[47], 0);

  // Checks answer the same with or without a log.
  EXPECT_EQ(ZFK_CheckNullPtr(0x10, kLogSrcDefault, "f.cpp", 1, "p", nullptr), 1);
  EXPECT_EQ(ZFK_CheckErr(0x4008, kLogSrcDefault, "f.cpp", 1, "e", -43), 1);
  EXPECT_EQ(ZFK_CheckOk(0x4008, kLogSrcDefault, "f.cpp", 1, "ok", 0), 0);
  EXPECT_EQ(gWriter.lines.size(), 0u);

  // Once the factory can make a writer, it is obtained and kept.
  gOfferWriter = true;
  EXPECT_EQ(ZFK_IsLogOn(), 1);
  // The factory refuses again, yet the log stays on, which proves that the writer was kept. Its
  // active state, in contrast, is asked anew on each call, as the next lines show.
  gOfferWriter = false;
  EXPECT_EQ(ZFK_IsLogOn(), 1);
  gWriter.active = 0;
  EXPECT_EQ(ZFK_IsLogOn(), 0);
  gWriter.active = 1;
  ZFK_SetTestObjectFactory(before);
}

TEST_F(Log, MethodEntryAndLeaveLines) {
  // These two macros must stay on neighbouring lines, since the test expects the leave line's
  // number to be one higher.
  ZFK_LOG_ENTRY(kLogSrcFileIO, "CB_LLArray::ReadFromFile");
  ZFK_LOG_LEAVE(kLogSrcFileIO, "CB_LLArray::ReadFromFile");
  ASSERT_EQ(gWriter.lines.size(), 2u);
  const Line& entry = gWriter.lines[0];
  // Entry and leave share 0x8002; entry adds 0x0800 and leave adds 0x1000.
  EXPECT_EQ(entry.flags, 0x8802);
  EXPECT_EQ(entry.process, "Unknown ProcessName");
  EXPECT_EQ(entry.sourceType, 0x4);
  EXPECT_NE(entry.file.find("UZFKLog_test.cpp"), std::string::npos);
  EXPECT_GT(entry.line, 0);
  EXPECT_EQ(entry.method, "CB_LLArray::ReadFromFile");
  EXPECT_EQ(entry.text, "");
  EXPECT_EQ(gWriter.lines[1].flags, 0x9002);
  EXPECT_EQ(gWriter.lines[1].line, entry.line + 1);

  gWriter.active = 0;  // an inactive writer: callers that ask first write nothing
  ZFK_LOG_ENTRY(kLogSrcDefault, "X::Y");
  EXPECT_EQ(gWriter.lines.size(), 2u);
}

TEST_F(Log, LineTextIsFormattedAndTheWritersAnswerReturned) {
  // A nonzero answer from the writer lets the test see that ZFK_Log passes it back unchanged.
  gWriter.answer = 29007;
  EXPECT_EQ(ZFK_Log(kLogForce | kLogInfo, kLogSrcUser1, "a.cpp", 7, "C::M", "%s=%ld", "n", 42L), 29007);
  const Line& l = Only();
  EXPECT_EQ(l.flags, 0x402);
  // The top bit is set, so the int32 is negative and is compared as unsigned.
  EXPECT_EQ((uint32)l.sourceType, 0x80000000u);
  EXPECT_EQ(l.file, "a.cpp");
  EXPECT_EQ(l.line, 7);
  EXPECT_EQ(l.text, "n=42");
  EXPECT_EQ(gLiveStrings, 1);  // the line's string was released; the process name stays
  EXPECT_EQ(gLiveTools, 0);

  // This releases the process name but not the writer, so the count of live strings falls to 0
  // while the log stays on.
  ZFK_LogRelease();
  EXPECT_EQ(gLiveStrings, 0);
  EXPECT_EQ(ZFK_IsLogOn(), 1);  // a later line gets its process name again
  ZFK_Log(kLogInfo, kLogSrcDefault, "a.cpp", 8, "C::M", "");
  EXPECT_EQ(gWriter.lines.back().process, "Unknown ProcessName");
}

TEST_F(Log, ValueLines) {
  CString text;
  text.Assign("abc");
  CWString wide, empty;
  // The bytes C3 A4 are UTF-8 for U+00E4, the same character as the unit 0xE4 below; both kinds of
  // wide text reach the log as UTF-8. The letter after the escape must not be a hex digit, or it
  // would become part of the escape.
  wide->AssignUTF8("\xC3\xA4x");  // a-umlaut, x
  const uchar16 units[] = {0xE4, 'y', 0};
  const uchar16 none[] = {0};
  // Null and empty are told apart: a null CWString gives NULL and an empty one NULL STR, while an
  // empty uchar16 text gives EMPTY. The lambdas capture locals by reference and must run within
  // this test.
  struct Case { std::function<void()> log; std::string text; } cases[] = {
      {[] { ZFK_LogInt32(kLogValueLine, 2, "f", 1, "count", -5); }, "int32: [count:-5]"},
      {[] { ZFK_LogCharPtr(kLogValueLine, 2, "f", 1, "p", "txt"); }, "char *: [p:txt]"},
      {[] { ZFK_LogCharPtr(kLogValueLine, 2, "f", 1, "p", nullptr); }, "char *: [p:NULL]"},
      {[&] { ZFK_LogCString(kLogValueLine, 2, "f", 1, "s", &text); }, "CString *: [s:abc]"},
      {[] { ZFK_LogCString(kLogValueLine, 2, "f", 1, "s", nullptr); }, "CString *: [s:NULL]"},
      {[&] { ZFK_LogCWString(kLogValueLine, 2, "f", 1, "w", &wide); }, "CWString : [w:\xC3\xA4x]"},
      {[&] { ZFK_LogCWString(kLogValueLine, 2, "f", 1, "w", &empty); }, "CWString : [w:NULL STR]"},
      {[] { ZFK_LogCWString(kLogValueLine, 2, "f", 1, "w", nullptr); }, "CWString : [w:NULL]"},
      {[&] { ZFK_LogUChar16(kLogValueLine, 2, "f", 1, "u", units); }, "uchar16 *: [u:\xC3\xA4y]"},
      {[&] { ZFK_LogUChar16(kLogValueLine, 2, "f", 1, "u", none); }, "uchar16 *: [u:EMPTY]"},
      {[] { ZFK_LogUChar16(kLogValueLine, 2, "f", 1, "u", nullptr); }, "uchar16 *: [u:NULL]"},
      {[] { ZFK_LogHandle(kLogValueLine, 2, "f", 1, "h", nullptr); }, "COS_Handle *: [h:NULL]"},
      {[] { ZFK_LogLLArray(kLogValueLine, 2, "f", 1, "t", nullptr); }, "CB_LLArray *: [t:NULL]"}};
  for (const Case& c : cases) {
    gWriter.lines.clear();
    c.log();
    const Line& l = Only();
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.flags, 0x2002) << c.text;
    EXPECT_EQ(l.method, "") << c.text;
  }
  // The null handle and the null tree in the table wrote their lines but must not be dumped.
  EXPECT_TRUE(gWriter.dumps.empty());
}

TEST_F(Log, HandleAndTreeLinesAlsoDumpTheirData) {
  COS_DisposeHandle block("0123456789", 10);
  ZFK_LogHandle(kLogValueLine, kLogSrcDatabase, "f", 1, "h", &block);
  // The expected text is built at run time because it contains the object's address in hex. The 10
  // is the block's length.
  char expected[80];
  snprintf(expected, sizeof expected, "COS_Handle *: [h:%llx:size:10]",
           (unsigned long long)(uintptr_t)&block);
  EXPECT_EQ(Only().text, expected);
  ASSERT_EQ(gWriter.dumps.size(), 1u);
  EXPECT_EQ(gWriter.dumps[0].sourceType, 0x10);
  EXPECT_EQ(gWriter.dumps[0].kind, 1);
  EXPECT_EQ(gWriter.dumps[0].data, &block);

  gWriter.lines.clear();
  // Only the address of this int is used; reading it as a tree would run past its four bytes.
  int fakeTree;  // the front end only passes the tree on
  CB_LLArray* tree = reinterpret_cast<CB_LLArray*>(&fakeTree);
  ZFK_LogLLArray(kLogValueLine, kLogSrcDatabase, "f", 1, "t", tree);
  snprintf(expected, sizeof expected, "CB_LLArray *: [t:%llx]", (unsigned long long)(uintptr_t)tree);
  EXPECT_EQ(Only().text, expected);
  // The dumps were not cleared with the lines, so the tree's dump is the second, at index 1.
  ASSERT_EQ(gWriter.dumps.size(), 2u);
  EXPECT_EQ(gWriter.dumps[1].kind, 2);
  EXPECT_EQ(gWriter.dumps[1].data, tree);
}

TEST_F(Log, ChecksAnswerTheirStatusAndLogOnlyFailures) {
  int object = 0;
  // A null text means that no line may be written. ZFK_CheckErr turns any of these nonzero codes
  // into 1, so -39 answers 1 and appears only in the text. ZFK_CheckOk logs when the status is 0
  // and ZFK_CheckOkZero when it is not; both hand the status back.
  struct Case { std::function<int16()> check; int16 answer; const char* text; } cases[] = {
      {[] { return ZFK_CheckNullPtr(0x10, 2, "f", 1, "ptr", nullptr); }, 1, "NULL Pointer: ptr"},
      {[&] { return ZFK_CheckNullPtr(0x8, 2, "f", 1, "ptr", &object); }, 0, nullptr},
      {[] { return ZFK_CheckErr(0x4008, 2, "f", 1, "C::M", -39); }, 1, "ErrorCode: -39"},
      {[] { return ZFK_CheckErr(0x4008, 2, "f", 1, "C::M", 0); }, 0, nullptr},
      {[] { return ZFK_CheckOk(0x4008, 2, "f", 1, "C::M", 0); }, 0, "Check Ok: 0"},
      {[] { return ZFK_CheckOk(0x4008, 2, "f", 1, "C::M", 1); }, 1, nullptr},
      {[] { return ZFK_CheckOkZero(0x4010, 2, "f", 1, "C::M", 1); }, 1, "Check Ok: 1"},
      {[] { return ZFK_CheckOkZero(0x4010, 2, "f", 1, "C::M", 0); }, 0, nullptr}};
  for (const Case& c : cases) {
    gWriter.lines.clear();
    EXPECT_EQ(c.check(), c.answer) << (c.text ? c.text : "no line");
    if (c.text) {
      EXPECT_EQ(Only().text, c.text);
    } else {
      EXPECT_TRUE(gWriter.lines.empty());
    }
  }
  gWriter.active = 0;
  gWriter.lines.clear();
  EXPECT_EQ(ZFK_CheckNullPtr(0x10, 2, "f", 1, "ptr", nullptr), 1);
  // The 3 comes back as it is, not reduced to 1, and closing the log does not change that.
  EXPECT_EQ(ZFK_CheckOkZero(0x4010, 2, "f", 1, "C::M", 3), 3);
  EXPECT_TRUE(gWriter.lines.empty());
}

TEST_F(Log, FreeTextLine) {
  // The two texts are joined by a space, which remains when the second is null. The writer answers
  // 0 here, so the 1 is not its answer but tells that the log was on.
  EXPECT_EQ(ZFK_LogText(kLogSrcDefault, "f", 3, "one", nullptr), 1);
  EXPECT_EQ(Only().text, "one ");
  EXPECT_EQ(Only().flags, 0x8002);
  gWriter.active = 0;
  EXPECT_EQ(ZFK_LogText(kLogSrcDefault, "f", 3, "one", "two"), 0);
  EXPECT_EQ(gWriter.lines.size(), 1u);
}

TEST_F(Log, LineIsSkippedWhenTheFactoryCannotMakeItsString) {
  // SetUp has already had the process name made, so only the string for the line itself is
  // refused. The calls then answer 0 and never reach the writer.
  gOfferStrings = false;
  EXPECT_EQ(ZFK_Log(kLogForce, kLogSrcDefault, "f", 1, "M", "x"), 0);
  EXPECT_EQ(ZFK_LogInt32(kLogValueLine, kLogSrcDefault, "f", 1, "n", 1), 0);
  EXPECT_TRUE(gWriter.lines.empty());
}
