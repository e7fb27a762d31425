/*
 * Tests the root object class, the last-error store, error reports, scope objects and the object
 * factory shortcut. Constructors here signal failure through mConstructFailed, and
 * ZFK_CheckNewObject turns that flag into a deleted object, a nulled pointer and a stored error
 * code. Scope objects write to a global trace file only while one is open, so OpenTrace installs
 * one and closes it again. The last error, the trace file and the trace depth are process-wide,
 * and the tests affect one another through them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "UFile.h"

#include "UZFKMainAccess.h"
#include "UZFKObject.h"
#include "UZFKTrace.h"

namespace {

// The constructor always completes, so a failed object still exists until its creator checks the
// flag.
struct Member : virtual CZFKObject {
  explicit Member(bool fail) { mConstructFailed = fail ? 1 : 0; }
};

// An object of two framework classes carries one root, and the creator sees the failure of
// a member through the usual checks.
struct Owner : virtual CZFKObject {
  explicit Owner(bool memberFails) : member(new Member(memberFails)) {
    // On failure the check deletes the member and sets this pointer to null, so the destructor's
    // delete then does nothing. The owner sets its own flag to pass the failure up.
    if (ZFK_CheckNewObject(member, __FILE__, __LINE__)) {
      mConstructFailed = 1;
      ZFK_TraceFailedAt(__FILE__, __LINE__);
    }
  }
  ~Owner() override { delete member; }
  Member* member;
};

}  // namespace

TEST(LastError, KeepsTheMostRecentNonZeroCode) {
  struct Step { ZFKErr set; ZFKErr stored; } steps[] = {
      {29014, 29014}, {0, 29014}, {-43, -43}, {0, -43}, {29001, 29001}};
  for (const Step& s : steps) {
    // The call returns what it was given, even 0, but 0 does not overwrite the store: after -43
    // and then 0, the stored code is still -43.
    EXPECT_EQ(ZFK_SetLastError(s.set), s.set);
    EXPECT_EQ(ZFK_GetLastError(), s.stored) << "after " << s.set;
  }
}

TEST(RootObject, ConstructFailedMemberIsDeletedAndReported) {
  Owner sound(false);
  EXPECT_EQ(sound.mConstructFailed, 0);
  EXPECT_NE(sound.member, nullptr);

  Owner broken(true);
  EXPECT_EQ(broken.mConstructFailed, 1);
  EXPECT_EQ(broken.member, nullptr);
  // 29000 stands for an object whose construction failed, 29001 below for a pointer that was null
  // from the start.
  EXPECT_EQ(ZFK_GetLastError(), 29000);

  Member* none = nullptr;
  EXPECT_EQ(ZFK_CheckNewObject(none, __FILE__, __LINE__), 29001);
  EXPECT_EQ(ZFK_GetLastError(), 29001);

  // Deleting through the root pointer has to run Owner's destructor, which frees the member.
  CZFKObject* root = new Owner(false);
  root->Release();  // the root's Release keeps the object
  delete root;
}

TEST(ErrorReports, HaveNoEffectWithoutAnApplicationObject) {
  // A known code is stored first, so the final check shows that none of the reports changes the
  // last error. The second call also passes a null file and format.
  ZFK_SetLastError(29003);
  ZFK_ReportError("file.cpp", 12, "%s %ld", "text", 5L);
  ZFK_ReportError(nullptr, 0, nullptr);
  ZFK_ReportErrorToMain("file.cpp", 1, 2, 3, "%s", "x");
  ZFK_ReportWarningToMain("file.cpp", 1, 2, 3, "%s", "x");
  ZFK_DebugMessage("%ld", 1L);
  ZFK_OutOfMemory("here", -108, 1000);
  EXPECT_EQ(ZFK_GetLastError(), 29003);
}

TEST(ScopeObjects, GuardKeepsTheCodeAndTracesNothingWhileTheLogIsClosed) {
  ASSERT_FALSE(ZFK_TraceIsOpen());
  int32 value = 5;
  {
    CMethodTrace trace("Owner::Method", "value", &value, __FILE__, __LINE__);
    CErrGuard guard;
    EXPECT_EQ(guard.iErr, 0);
    EXPECT_EQ(guard.SetErr(29007), 29007);
    EXPECT_EQ(guard.iErr, 29007);
    EXPECT_EQ(ZFK_TraceDepth, 0);
  }
  EXPECT_EQ(ZFK_TraceDepth, 0);
}

TEST(Shortcuts, AnswerNullWithoutApplicationObjectAndAskTheTestFactory) {
  EXPECT_EQ(ZFK_NewObject(9, 0), nullptr);
  EXPECT_EQ(ZFK_GetHostApplication(), nullptr);

  // It is static so that the lambda can use it without a capture; only a lambda without captures
  // converts to the plain function pointer the factory needs.
  static int made;
  ZFK_TestObjectFactory before = ZFK_SetTestObjectFactory(
      [](int32 type, int32 argument) -> void* { return type == 9 && argument == 1 ? &made : nullptr; });
  EXPECT_EQ(ZFK_NewObject(9, 1), &made);
  EXPECT_EQ(ZFK_NewObject(38, 0), nullptr);
  ZFK_SetTestObjectFactory(before);
  EXPECT_EQ(ZFK_NewObject(9, 1), nullptr);
}

namespace {

// A trace file of the test's own, opened the way the start-up opens the trace log.
struct OpenTrace {
  OpenTrace() : path(dir.File("trace.txt")) {
    CFile* file = new CFile(path.c_str());
    file->Create("ZFK2", "TEXT");
    EXPECT_EQ(file->Open(3), 0);
    ZFK_TraceFile = file;
  }
  // The file is closed here before the members are destroyed, so it is no longer open when the
  // temporary directory goes.
  ~OpenTrace() { ZFK_CloseTraceLogFile(); }
  std::string Text() {
    std::vector<unsigned char> bytes = TestReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  }
  // The directory must be declared before the path, because members are initialised in this order
  // and the path is built from it.
  TestTempDir dir;
  std::string path;
};

}  // namespace

TEST(ScopeObjects, TraceLinesWhileTheLogIsOpen) {
  CMethodTrace* early = new CMethodTrace("Early::Method", nullptr, nullptr, "e.cpp", 1);
  OpenTrace trace;
  delete early;  // made while the log was closed: no leave line
  {
    CErrGuard guard;  // still writes its line with 0
  }
  {
    CErrGuard guard;
    guard.SetErr(-43);  // once when set, once when leaving
  }
  int32 value = 7;
  {
    CMethodTrace method("Owner::Method", "value", &value, "o.cpp", 12);
    // A single open trace counts as 2, and leaving it brings the depth back to 0.
    EXPECT_EQ(ZFK_TraceDepth, 2);
  }
  EXPECT_EQ(ZFK_TraceDepth, 0);
  EXPECT_EQ(trace.Text(),
            "iErr=0\r\n"
            "iErr=-43\r\n"
            "iErr=-43\r\n"
            " [Entry Methode:Owner::Method File: o.cpp Line: 12\r\n"
            " Leaving Methode:Owner::Method]  (value=7)\r\n");

  // More leave lines than entry lines never drive the depth below 0.
  {
    CMethodTrace method("Unbalanced", nullptr, nullptr, "u.cpp", 1);
    // Resetting the depth while the trace is alive makes its leave line one too many.
    ZFK_TraceDepth = 0;
  }
  EXPECT_EQ(ZFK_TraceDepth, 0);
  EXPECT_NE(trace.Text().find("Leaving Methode:Unbalanced]\r\n"), std::string::npos);
}
