/*
 * Tests global helpers on Windows: rectangle fitting, time differences, version resources and
 * message boxes. Most cases call a helper directly and compare the result with worked numbers. A
 * message box blocks its caller, so those cases first start a BoxPresser, whose worker thread
 * waits for the box, keeps its text and posts a button click. The test then checks the answer of
 * the call and reads the text through Finish, which joins the worker.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "TestAppObject.h"
#include "TestFiles.h"
#include "TestWindows.h"
#include "UOS_HostApplication.h"
#include "UString.h"
#include "UZFKGlobal.h"

int16 CreateMainObject(HINSTANCE) { return 0; }

// The scale is the smaller of the two side ratios. For 200 x 100 in 100 x 100 these are 0.5 and 1,
// so 0.5 wins and the height becomes 50; centring puts half of the spare 50 above it. The side is
// 1 when the width limits, also when both ratios are equal, and 0 when the height does.
TEST(ZFKRects, FitKeepsProportionsAndTellsWhichSideLimited) {
  struct Case {
    double w, h;          // the rectangle, placed at 0, 0
    bool centre;
    double top, left, bottom, right, scale;
    int16 side;
  } cases[] = {
      {200, 100, false, 0, 0, 50, 100, 0.5, 1},
      {200, 100, true, 25, 0, 75, 100, 0.5, 1},  // centred: moved down by 25
      {100, 200, false, 0, 0, 100, 50, 0.5, 0},
      {100, 200, true, 0, 25, 100, 75, 0.5, 0},
      {50, 50, false, 0, 0, 100, 100, 2.0, 1},   // grows too
  };
  for (const Case& c : cases) {
    // The array runs top, left, bottom, right, unlike a Windows RECT, which starts with left.
    double r[4] = {0, 0, c.h, c.w};
    int16 side = -1;
    EXPECT_DOUBLE_EQ(ZFK_FitRect(0, 0, 100, 100, r, c.centre, &side), c.scale);
    EXPECT_EQ(side, c.side);
    EXPECT_DOUBLE_EQ(r[0], c.top);
    EXPECT_DOUBLE_EQ(r[1], c.left);
    EXPECT_DOUBLE_EQ(r[2], c.bottom);
    EXPECT_DOUBLE_EQ(r[3], c.right);
  }
  // Top and bottom are both 5, so the height is zero and no ratio can be formed. The null last
  // argument shows that the side need not be asked for.
  double empty[4] = {5, 5, 5, 10};
  EXPECT_EQ(ZFK_FitRect(0, 0, 100, 100, empty, 1, nullptr), 0);  // no size: left alone
  EXPECT_EQ(empty[2], 5);
}

TEST(ZFKRects, WindowsRectanglesAreFittedAndCentred) {
  RECT frame = {10, 20, 110, 120};  // left, top, right, bottom: 100 x 100 at 10, 20
  RECT picture = {0, 0, 200, 100};
  // The picture shrinks to 100 x 50. Of the frame's height 50 is left over, so the top is 20 + 25
  // = 45 and the bottom 95.
  EXPECT_DOUBLE_EQ(ZFK_FitRectInPlace(&frame, &picture), 0.5);
  EXPECT_EQ(picture.left, 10);
  EXPECT_EQ(picture.top, 45);
  EXPECT_EQ(picture.right, 110);
  EXPECT_EQ(picture.bottom, 95);

  RECT odd = {0, 0, 3, 3};
  ZFK_FitRectShort(0, 0, 10, 10, &odd);
  EXPECT_EQ(odd.right, 10);

  RECT r = {0, 0, 101, 101}, size = {0, 0, 50, 50};
  // The spare 51 is odd: half of it is cut to 25, and the size stays 50.
  ZFK_CenterRect(&r, &size);
  EXPECT_EQ(r.left, 25);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right, 75);
  EXPECT_EQ(r.bottom, 75);
}

TEST(ZFKTime, DifferenceInSeconds) {
  EXPECT_DOUBLE_EQ(ZFK_DiffTime(100, 160), 60.0);
  time_t now = time(nullptr);
  EXPECT_LE(ZFK_DiffTime(now, ZFK_GetTime()), 2.0);
}

TEST(ZFKVersion, ModuleVersionResource) {
  CString description, version;
  int16 major = 0, minor = 0, patch = 0, build = 0;
  ASSERT_EQ(ZFK_GetModuleVersionInfo(&description, &version, &major, &minor, &patch, &build), 0);
  EXPECT_STREQ(description.Get(), "GlobalTest");
  EXPECT_STREQ(version.Get(), "1.2.3.4");
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 6);
  EXPECT_EQ(patch, 7);
  EXPECT_EQ(build, 8);

  char product[8] = "", legal[64] = "";
  EXPECT_EQ(ZFK_GetModuleCopyrightAndVersion(0, product, legal, sizeof product), 0);
  EXPECT_STREQ(product, "5.6.7.8");
  EXPECT_STREQ(legal, "(c) the");  // cut to the buffer
}

TEST(ZFKVersion, FileWithoutVersionResource) {
  TestTempDir dir;
  TestWriteText(dir.File("plain.txt"), "no resources here");
  int16 major = 42;
  EXPECT_EQ(ZFK_GetFileVersionInfo(dir.File("plain.txt").c_str(), nullptr, nullptr, &major, nullptr, nullptr, nullptr),
            -1);
  EXPECT_EQ(ZFK_GetFileVersionInfo(dir.File("missing.dll").c_str(), nullptr, nullptr, &major, nullptr, nullptr,
                                   nullptr),
            -1);
  EXPECT_EQ(major, 42);  // outputs it did not get keep their values
}

namespace {
// Presses a button of the next "Info" box of this process and reports its text.
struct BoxPresser {
  std::string text;
  std::thread worker;
  explicit BoxPresser(int fButton) {
    worker = std::thread([this, fButton] {
      // With 10 ms between tries, the worker gives up after roughly 30 seconds and leaves the text
      // empty, so Finish can't hang forever if no box appears.
      for (int i = 0; i < 3000; ++i) {
        HWND box = TestFindOwnWindow(L"#32770", L"Info");
        char buffer[20000] = "";
        // A box that is still being built (or torn down) has no text yet.
        if (box && GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer) > 0) {
          // The text is taken before the click is posted, because the box and its controls vanish
          // once it is answered.
          text = buffer;
          PostMessageA(box, WM_COMMAND, MAKEWPARAM(fButton, BN_CLICKED), (LPARAM)GetDlgItem(box, fButton));
          return;
        }
        Sleep(10);
      }
    });
  }
  // Joining first makes the worker's write to the text visible here. The joinable test lets the
  // destructor call this again after a test already has.
  std::string Finish() {
    if (worker.joinable()) worker.join();
    return text;
  }
  ~BoxPresser() { Finish(); }
};
}  // namespace

// The boxes open over the host's main window, here a window of the test's own.
class ZFKMessageBox : public ::testing::Test {
protected:
  TestAppObject app;
  HWND main = CreateWindowW(L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
  void SetUp() override { COS_DefaultHostApplication::SetMainWindow(main); }
  void TearDown() override {
    // The host forgets the window before it is destroyed, so it never holds a dead handle.
    COS_DefaultHostApplication::SetMainWindow(nullptr);
    DestroyWindow(main);
  }
};

TEST_F(ZFKMessageBox, AnswersTwoForOkAndOneForCancel) {
  {
    BoxPresser press(IDCANCEL);
    EXPECT_EQ(ZFK_MessageBox(kZFKBoxWarnOkCancel, 100, 0, 7, "seven"), 1);
    EXPECT_EQ(press.Finish(), "Value 7 of seven");  // the string resource is the format
  }
  {
    BoxPresser press(IDOK);
    EXPECT_EQ(ZFK_MessageBox(kZFKBoxInfo, 0, 0, "plain %s", "text"), 2);
    EXPECT_EQ(press.Finish(), "plain text");
  }
}

TEST_F(ZFKMessageBox, LongTextsAreCutToTheBuffer) {
  std::string longText(20000, 'x');
  BoxPresser press(IDOK);
  EXPECT_EQ(ZFK_MessageBox(kZFKBoxError, 0, 0, "%s", longText.c_str()), 2);
  // The limit is 16384 bytes including the terminator. The presser's buffer of 20000 is larger, so
  // the cut seen here is not its own.
  EXPECT_EQ(press.Finish().size(), 16383u);
}
