/*
 * Reads resources through the helper functions and classes: raw data chosen by language, pictures
 * drawn into a memory DC, and files embedded as trees in XBIN resources. The first two use
 * resources linked into the test program. The last builds a module of its own, loads it and makes
 * it the application's instance for the time of the test, because COS_XBinArray takes no module as
 * argument.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "TestAppObject.h"
#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_HelpTools.h"
#include "UOS_Picture.h"
#include "UOS_ResourceFile.h"
#include "UOS_XBinArray.h"
#include "UWinAppMain.h"

int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {
std::string AsText(COS_Handle& fBytes) {
  // Takes the length from the handle, as the data need not end with a zero byte.
  return std::string(static_cast<const char*>(fBytes.GetData()), (size_t)fBytes.GetSize());
}
}  // namespace

TEST(OSResources, ResourceDataByLanguage) {
  TestAppObject app;
  COS_DisposeHandle bytes;
  ASSERT_EQ(OS_LoadResourceData(bytes, 20002, "XTST", 0), 1);
  EXPECT_EQ(AsText(bytes), "language one");
  app.SetLanguage(1, 0);
  // With 1 as last argument the language is added to the id: 20001 + 1 = 20002, the entry read
  // directly above with 0.
  ASSERT_EQ(OS_LoadResourceData(bytes, 20001, "XTST", 1), 1);
  EXPECT_EQ(AsText(bytes), "language one");
  app.SetLanguage(2, 0);
  ASSERT_EQ(OS_LoadResourceData(bytes, 20001, "XTST", 1), 1);  // 20001 + language 2
  EXPECT_EQ(AsText(bytes), "language two");
  EXPECT_EQ(OS_LoadResourceData(bytes, 20009, "XTST", 0), 0);
}

TEST(OSResources, PictureFromAResourceDrawsFittedAndCentred) {
  HGLOBAL dib = static_cast<HGLOBAL>(OS_LoadBitmap(20016, "BITMAP", 2, 0));
  ASSERT_NE(dib, nullptr);
  // The caller owns the DIB and frees it as global memory.
  GlobalFree(dib);
  EXPECT_EQ(OS_LoadBitmap(20999, "BITMAP", 2, 0), nullptr);

  COS_Picture picture(20016);
  ASSERT_EQ(picture.mConstructFailed, 0);
  RECT bounds;
  picture.GetBounds(&bounds);
  EXPECT_EQ(bounds.right, 2);
  EXPECT_EQ(bounds.bottom, 2);

  HDC screen = GetDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 10, 4);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT area = {0, 0, 10, 4};
  // Fitting keeps the proportions: the 2 x 2 picture grows by min(10 / 2, 4 / 2) = 2 to 4 x 4 and
  // is centred at x = (10 - 4) / 2 = 3, so it covers columns 3 to 6. The rest of the area gets the
  // window colour.
  picture.Draw(dc, &area, 1);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(GetPixel(dc, 1, 1), background);          // outside the fitted 4 x 4 square
  EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 255, 255));  // top row white
  EXPECT_EQ(GetPixel(dc, 5, 3), RGB(0, 0, 255));      // bottom row blue
  picture.Draw(dc, &area, 0);                         // unfitted: fills the rectangle
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 9, 3), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  ReleaseDC(nullptr, screen);

  COS_Picture missing(20999);
  EXPECT_EQ(missing.mConstructFailed, 1);
  EXPECT_EQ(ZFK_GetLastError(), 29002);
}

TEST(OSResources, PictureFromAnUnreadableFileStaysUsable) {
  TestTempDir dir;
  COS_Picture none(dir.File("missing.bmp").c_str());
  // Unlike an absent resource, an unreadable file does not set mConstructFailed. The failure shows
  // in the last error and in GetData being null.
  EXPECT_EQ(none.mConstructFailed, 0);
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(ZFK_GetLastError(), 29002);
  RECT bounds;
  none.GetBounds(&bounds);
  EXPECT_EQ(bounds.right, 0);
}

TEST(OSResources, EmbeddedFilesComeFromXBinResources) {
  // A module copy holding one XBIN resource, made the way the resource tool stores them.
  TestTempDir dir;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string module = dir.File("module.exe");
  ASSERT_TRUE(CopyFileA(self, module.c_str(), FALSE));
  CB_LLArray tree;
  COS_DisposeHandle payload("\xFF\xD8 jpeg bytes", 12);
  tree.AddInt32(kXBinId, 30000);
  tree.AddCString(kXBinKeyName, "kHtmlBackground");
  tree.AddStreamHandle(kXBinData, payload);
  tree.AddCString(kXBinFileName, "verlauf_Hintergrund.jpg");
  COS_DisposeHandle resource;
  ASSERT_EQ(resource.FromArray(&tree), 1);
  {
    // The scope ends the object, and with it any hold on the module file, before LoadLibraryExA
    // maps that file.
    COS_ResourceFile file;
    ASSERT_EQ(file.Open(module.c_str()), 0);
    ASSERT_EQ(file.Write(resource, 30000, "XBIN"), 0);
    COS_DisposeHandle junk("not a tree", 10);
    ASSERT_EQ(file.Write(junk, 30001, "XBIN"), 0);
  }
  // Loading as a data file gives access to the resources without running the module's code.
  HMODULE loaded = LoadLibraryExA(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(loaded, nullptr);
  HINSTANCE before = CWinAppMain::GetInstance();
  CWinAppMain::SetInstance(loaded);

  COS_XBinArray xbin;
  ASSERT_EQ(xbin.mConstructFailed, 0);
  COS_DisposeHandle data;
  EXPECT_EQ(xbin.GetData(data), 29002);  // empty tree: nothing embedded yet
  ASSERT_EQ(xbin.LoadResource(30000), 0);
  ASSERT_EQ(xbin.GetData(data), 0);
  EXPECT_EQ(AsText(data), std::string("\xFF\xD8 jpeg bytes", 12));
  // The two failures differ: 31000 does not exist, while 30001 exists but its bytes cannot be read
  // as a tree.
  EXPECT_EQ(xbin.LoadResource(31000), 29003);
  EXPECT_EQ(xbin.LoadResource(30001), -39);
  COS_DisposeHandle again;
  EXPECT_EQ(xbin.GetData(again), 0);  // the earlier tree is still there
  EXPECT_EQ(again.GetSize(), 12);

  // The instance is shared by the whole program, so it is put back before the module it points to
  // is unloaded.
  CWinAppMain::SetInstance(before);
  FreeLibrary(loaded);
}
