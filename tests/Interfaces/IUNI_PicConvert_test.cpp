// Picture conversion through the real image module, loaded as a plug-in module of a
// stand-alone application object (<program folder>\PicConvTest\PlugIns\ZFK_Images.xdll).
#include "IUNI_Handle.h"
#include "IUNI_PicConvert.h"
#include "TestFiles.h"
#include "TestModuleApp.h"
#include "TestPictures.h"
#include "UB_LLArray.h"
#include "UOS_ZFKMain.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The application object and its image module start once for the whole suite, while each test gets
// a fresh mDir with its own 300 by 200 JPEG. Tests can therefore write files freely, but they
// share the module's temporary folder, which is why they compare file counts before and after.
class PicConvertTest : public ::testing::Test {
protected:
  // A temporary folder of this program's own, so the count of leftover files is not disturbed
  // by test programs running beside it.
  static void SetUpTestSuite() {
    sTemp = new TestTempDir();
    // Both variables must point to the new folder before the module starts, or the application
    // object could settle on the common temporary folder.
    SetEnvironmentVariableA("TMP", sTemp->Path().c_str());
    SetEnvironmentVariableA("TEMP", sTemp->Path().c_str());
    TestStartModule(nullptr, "PicConvTest");
  }
  static void TearDownTestSuite() {
    // The module stops first, so that it no longer works in the folder when sTemp is deleted.
    TestStopModule();
    delete sTemp;
  }
  static TestTempDir* sTemp;

  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely on
    // the application object, the module and mRgb.
    ASSERT_NE(nullptr, ZFK_GetMainApp());
    ASSERT_NE(nullptr, ZFK_GetMainApp()->GetImageModule()) << "the image module did not load";
    mRgb = mDir.File("rgb.jpg");
    ASSERT_TRUE(TestWritePicture(mRgb, TestPicFormat::Jpeg, TestPicPixels::Rgb, 300, 200, 150));
  }

  static std::vector<unsigned char> BytesOf(IUNI_Handle* h) {
    const unsigned char* p = (const unsigned char*)h->GetData();
    return std::vector<unsigned char>(p, p + h->GetSize());
  }
  // The caller owns the handle and must call Release. With no bytes the handle stays as
  // constructed.
  static IUNI_Handle* HandleWith(const std::vector<unsigned char>& bytes) {
    IUNI_Handle* h = new IUNI_Handle();
    if (!bytes.empty()) h->SetFromBytes(bytes.data(), (int32)bytes.size());
    return h;
  }
  // Files of the module's temporary folder: conversions leave none behind.
  static int CountTempFiles() {
    std::string pattern = std::string(ZFK_GetMainApp()->GetTempFolder().Get()) + "\\Pic*";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    // No match is reported as an invalid handle, which counts as zero files and must not be passed
    // to FindClose.
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    // FindFirstFileA has already delivered one entry, so it is counted before the next one is
    // asked for.
    do ++n; while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
  }

  TestTempDir mDir;
  std::string mRgb;
};
TestTempDir* PicConvertTest::sTemp = nullptr;

TEST_F(PicConvertTest, ResizesAFileToAPreviewBitmapOfThePreviewSize) {
  IUNI_PicConvert conv;
  CString source(mRgb.c_str()), target(mDir.File("p.bmp").c_str());
  ASSERT_EQ(0, conv.ResizeFileToBitmap(&source, &target, kPicDataPreview));
  TestBmp bmp;
  ASSERT_TRUE(TestReadBmp(target.Get(), bmp));
  // Without SetPreviewSize the longer side becomes 150, so the 300 pixel wide source is halved.
  EXPECT_EQ(150, bmp.width);
  EXPECT_EQ(40u, bmp.headerSize);

  conv.SetPreviewSize(20);  // as the tree list's cell pictures ask
  ASSERT_EQ(0, conv.ResizeFileToBitmap(&source, &target, kPicDataPreview));
  ASSERT_TRUE(TestReadBmp(target.Get(), bmp));
  EXPECT_EQ(20, bmp.width);
  // The height follows the width and is cut to a whole number: 200 * 20 / 300 = 13.33 gives 13.
  EXPECT_EQ(13, bmp.height);

  CString empty("");
  CString other(mDir.File("q.bmp").c_str());
  // Resizing answers errBadArgument for a target format other than the preview, for an empty
  // source path and for a null target, and creates no file in doing so.
  EXPECT_EQ(errBadArgument, conv.ResizeFileToBitmap(&source, &other, kPicDataBMP));
  EXPECT_EQ(errBadArgument, conv.ResizeFileToBitmap(&empty, &other, kPicDataPreview));
  EXPECT_EQ(errBadArgument, conv.ResizeFileToBitmap(&source, nullptr, kPicDataPreview));
  EXPECT_FALSE(TestFileExists(other.Get()));
}

TEST_F(PicConvertTest, ConvertsPictureDataToAPreviewFileAndCleansUp) {
  int before = CountTempFiles();
  std::string bmpSource = mDir.File("src.bmp");
  ASSERT_TRUE(TestWritePicture(bmpSource, TestPicFormat::Bmp, TestPicPixels::Rgb, 60, 120, 72));
  // The longer side is brought to 150 in both directions: 300 by 200 shrinks to 150 by 100, and 60
  // by 120 grows by 1.25 to 75 by 150. The second case also shows that the limit applies to the
  // height of an upright picture.
  const struct { std::string file; int32 format; int w, h; } cases[] = {
      {mRgb, kPicDataJPEG, 150, 100}, {bmpSource, kPicDataBMP, 75, 150}};
  for (const auto& c : cases) {
    IUNI_Handle* data = HandleWith(TestReadFile(c.file));
    IUNI_PicConvert conv;
    CString target(mDir.File("preview.bmp").c_str());
    ASSERT_EQ(0, conv.ConvertDataToFile(data, c.format, &target, kPicDataPreview)) << c.file;
    TestBmp bmp;
    ASSERT_TRUE(TestReadBmp(target.Get(), bmp));
    EXPECT_EQ(c.w, bmp.width);
    EXPECT_EQ(c.h, bmp.height);
    data->Release();
  }
  EXPECT_EQ(before, CountTempFiles());
}

TEST_F(PicConvertTest, SameFormatIsCopiedAndOtherPairsAreRefused) {
  int before = CountTempFiles();
  IUNI_PicConvert conv;
  std::vector<unsigned char> bytes = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  IUNI_Handle* data = HandleWith(bytes);
  CString target(mDir.File("same.bmp").c_str());
  // The engine would refuse these bytes: an unchanged copy shows it was not asked.
  ASSERT_EQ(0, conv.ConvertDataToFile(data, kPicDataPreview, &target, kPicDataPreview));
  EXPECT_EQ(bytes, TestReadFile(target.Get()));

  CString other(mDir.File("other.bmp").c_str());
  // A pair of different formats is accepted only with the preview as target, so JPEG to BMP is
  // refused before any file is written.
  EXPECT_EQ(errBadArgument, conv.ConvertDataToFile(data, kPicDataJPEG, &other, kPicDataBMP));
  EXPECT_EQ(errBadArgument, conv.ConvertDataToFile(nullptr, kPicDataJPEG, &other, kPicDataPreview));
  EXPECT_NE(0, conv.ConvertDataToFile(data, kPicDataJPEG, &other, kPicDataPreview));  // junk as JPEG
  EXPECT_FALSE(TestFileExists(other.Get()));
  EXPECT_EQ(before, CountTempFiles());  // the failed conversion's temporary file is gone too
  data->Release();
}

TEST_F(PicConvertTest, ConversionsIntoHandlesAppendTheBitmapBytes) {
  IUNI_PicConvert conv;
  CString source(mRgb.c_str());
  // Two bytes stand in the handle beforehand, so the bitmap has to begin at index 2.
  IUNI_Handle* out = HandleWith({'X', 'Y'});
  ASSERT_EQ(0, conv.ResizeFileToHandle(&source, out, kPicDataPreview));
  std::vector<unsigned char> bytes = BytesOf(out);
  // 56 is the 2 old bytes plus the 14 byte file header and the 40 byte information header of a
  // bitmap; anything above that is picture data.
  ASSERT_GT(bytes.size(), 56u);
  EXPECT_EQ('X', bytes[0]);
  EXPECT_EQ('B', bytes[2]);
  EXPECT_EQ('M', bytes[3]);
  out->Release();

  // An empty handle takes the bytes as well.
  IUNI_Handle* data = HandleWith(TestReadFile(mRgb));
  IUNI_Handle* empty = new IUNI_Handle();
  ASSERT_EQ(0, conv.ConvertDataToHandle(data, kPicDataJPEG, empty, kPicDataPreview));
  ASSERT_GT(empty->GetSize(), 2);
  EXPECT_EQ('B', ((const char*)empty->GetData())[0]);
  EXPECT_EQ(errBadArgument, conv.ConvertDataToHandle(data, kPicDataJPEG, nullptr, kPicDataPreview));
  CString missing(mDir.File("missing.jpg").c_str());
  EXPECT_EQ(29004, conv.ResizeFileToHandle(&missing, empty, kPicDataPreview));
  data->Release();
  empty->Release();
}

TEST_F(PicConvertTest, InformationTextFollowsThePictureReadLast) {
  std::string gray = mDir.File("gray.png");
  ASSERT_TRUE(TestWritePicture(gray, TestPicFormat::Png, TestPicPixels::Gray, 40, 30, 72));
  IUNI_PicConvert conv;
  CString rgb(mRgb.c_str()), grayPath(gray.c_str()), text;
  ASSERT_EQ(0, conv.ReadPictureInfo(&rgb));
  ASSERT_EQ(0, conv.GetPictureInfoText(&text));
  CB_LLArray tree;
  ASSERT_EQ(0, tree.FromXMLString(text));
  EXPECT_EQ(300, tree.GetValue<int32>(101, -1));
  ASSERT_EQ(0, conv.ReadPictureInfo(&grayPath));
  ASSERT_EQ(0, conv.GetPictureInfoText(&text));
  // The same array is loaded again: item 101 must change from 300 to 40, so neither the converter
  // nor the array may keep values of the first picture.
  ASSERT_EQ(0, tree.FromXMLString(text));
  EXPECT_EQ(40, tree.GetValue<int32>(101, -1));
  EXPECT_EQ(3, tree.GetValue<int32>(104, -1));

  CString empty(""), missing(mDir.File("none.jpg").c_str());
  EXPECT_EQ(errBadArgument, conv.ReadPictureInfo(&empty));
  EXPECT_EQ(errPointerNULL, conv.ReadPictureInfo(nullptr));
  // The gray picture was read successfully before, so this failed read must also discard its
  // information, or the next call would return the text of the wrong picture.
  EXPECT_NE(0, conv.ReadPictureInfo(&missing));
  EXPECT_EQ(errPointerNULL, conv.GetPictureInfoText(&text));  // nothing for a picture not read
}

TEST_F(PicConvertTest, BlendsAnOverlayIntoPictureData) {
  std::string overlay = mDir.File("overlay.png");
  ASSERT_TRUE(TestWritePicture(overlay, TestPicFormat::Png, TestPicPixels::Gray, 50, 50, 72));
  IUNI_Handle* data = HandleWith(TestReadFile(mRgb));
  CWString target(mDir.File("blended.jpg").c_str()), over(overlay.c_str());
  IUNI_PicConvert conv;
  // The overlay is 50 by 50 and the picture 300 by 200; the result must keep the size of the
  // picture.
  ASSERT_EQ(0, conv.BlendOverlay(data, kPicDataJPEG, &target.mString, &over.mString));
  CString check(target.GetAnsi()), text;
  ASSERT_EQ(0, conv.ReadPictureInfo(&check));
  ASSERT_EQ(0, conv.GetPictureInfoText(&text));
  CB_LLArray tree;
  ASSERT_EQ(0, tree.FromXMLString(text));
  EXPECT_EQ(300, tree.GetValue<int32>(101, -1));
  EXPECT_EQ(4, tree.GetValue<int32>(105, -1));  // written as JPEG
  // A plain copy of the source would pass the checks above, so the bytes are compared as well.
  EXPECT_NE(TestReadFile(mRgb), TestReadFile(target.GetAnsi()));
  data->Release();
}

}  // namespace

// Without an application object there is no image module: nothing is converted or written.
TEST(PicConvertWithoutModule, AnswersTheMissingModule) {
  // In a full run the suite above comes first, and its TearDownTestSuite has to have stopped the
  // module by now.
  ASSERT_EQ(nullptr, ZFK_GetMainApp());
  TestTempDir dir;
  IUNI_PicConvert conv;
  CString source("C:\\x.jpg"), target(dir.File("t.bmp").c_str()), text;
  IUNI_Handle* data = new IUNI_Handle();
  data->SetFromBytes("abc", 3);
  CWString wide(dir.File("t.jpg").c_str());
  EXPECT_EQ(errPointerNULL, conv.ResizeFileToBitmap(&source, &target, kPicDataPreview));
  // With a module loaded this pair is a plain copy that needs no engine; here it fails too, so the
  // module is required even for copying.
  EXPECT_EQ(errPointerNULL, conv.ConvertDataToFile(data, kPicDataPreview, &target, kPicDataPreview));
  EXPECT_EQ(errPointerNULL, conv.ReadPictureInfo(&source));
  EXPECT_EQ(errPointerNULL, conv.GetPictureInfoText(&text));
  // This call reports the missing module as -1, unlike the others, which answer errPointerNULL.
  EXPECT_EQ(-1, conv.BlendOverlay(data, kPicDataJPEG, &wide.mString, &wide.mString));
  EXPECT_FALSE(TestFileExists(target.Get()));
  EXPECT_FALSE(TestFileExists(dir.File("t.jpg")));
  data->Release();
}
