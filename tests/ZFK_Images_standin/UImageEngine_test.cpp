// The image engine on real picture files made by the system's encoders: information, previews,
// argument vectors and the overlay blend.
#include "TestFiles.h"
#include "TestPictures.h"
#include "UB_LLArray.h"
#include "UImageEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <jpeglib.h>
}
// The framework names its own integer types as libtiff's old ones.
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

namespace {

struct PicCase {
  const char* name;
  TestPicFormat format;
  TestPicPixels pixels;
  int32 model;
  int32 formatCode;
  int32 dpi;  // 0: the encoder does not keep it, not checked
};

void PrintTo(const PicCase& c, std::ostream* os) { *os << c.name; }

const PicCase kPictures[] = {
    {"rgb.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 1, 4, 150},
    {"gray.jpg", TestPicFormat::Jpeg, TestPicPixels::Gray, 3, 4, 150},
    {"cmyk.jpg", TestPicFormat::Jpeg, TestPicPixels::Cmyk, 2, 4, 0},
    {"rgb.png", TestPicFormat::Png, TestPicPixels::Rgb, 1, 7, 150},
    {"gray.png", TestPicFormat::Png, TestPicPixels::Gray, 3, 7, 150},
    {"indexed.png", TestPicFormat::Png, TestPicPixels::Indexed, 1, 7, 150},
    {"rgb.tif", TestPicFormat::Tiff, TestPicPixels::Rgb, 1, 10, 150},
    {"gray.tif", TestPicFormat::Tiff, TestPicPixels::Gray, 3, 10, 150},
    {"cmyk.tif", TestPicFormat::Tiff, TestPicPixels::Cmyk, 2, 10, 150},
    {"cmyk16.tif", TestPicFormat::Tiff, TestPicPixels::Cmyk16, 2, 10, 150},
    {"rgb.bmp", TestPicFormat::Bmp, TestPicPixels::Rgb, 1, 1, 150},
    {"indexed.bmp", TestPicFormat::Bmp, TestPicPixels::Indexed, 1, 1, 150},
    {"indexed.gif", TestPicFormat::Gif, TestPicPixels::Indexed, 1, 3, 0},
};

std::string MakePicture(const TestTempDir& dir, const PicCase& c, unsigned w = 300, unsigned h = 200) {
  std::string path = dir.File(c.name), why;
  EXPECT_TRUE(TestWritePicture(path, c.format, c.pixels, w, h, 150, &why)) << c.name << ": " << why;
  return path;
}

int16 Convert(std::initializer_list<const char*> args) {
  std::vector<const char*> v(args);
  v.push_back(nullptr);
  return ImageEngineOfModule().Convert(v.data());
}

// Light top and dark bottom as the fixture draws them, in B, G, R.
void ExpectUpright(const TestBmp& bmp, TestPicPixels pixels) {
  const unsigned char* top = bmp.At(bmp.width / 2, 2);
  const unsigned char* bottom = bmp.At(bmp.width / 2, bmp.height - 3);
  switch (pixels) {
    case TestPicPixels::Gray:
      EXPECT_GT(top[0], 240);
      EXPECT_LT(bottom[0], 15);
      break;
    case TestPicPixels::Cmyk:  // red over black
    case TestPicPixels::Cmyk16:
      EXPECT_GT(top[2], 240);
      EXPECT_LT(top[0], 15);
      EXPECT_LT(bottom[2], 15);
      break;
    default:  // red over blue
      EXPECT_GT(top[2], 240);
      EXPECT_LT(top[0], 15);
      EXPECT_GT(bottom[0], 240);
      EXPECT_LT(bottom[2], 15);
      break;
  }
}

class EnginePictures : public ::testing::TestWithParam<PicCase> {};

TEST_P(EnginePictures, InformationTextNamesSizeResolutionModelAndFormat) {
  TestTempDir dir;
  const PicCase& c = GetParam();
  std::string path = MakePicture(dir, c);
  CImageEngine& engine = ImageEngineOfModule();
  ASSERT_EQ(0, engine.ReadInfo(path.c_str()));
  const char* text = engine.GetInfoText(0);
  ASSERT_NE(nullptr, text);
  CString xml(text);
  CB_LLArray tree;
  ASSERT_EQ(0, tree.FromXMLString(xml));
  EXPECT_EQ(300, tree.GetValue<int32>(kImgInfoWidth, -1));
  EXPECT_EQ(200, tree.GetValue<int32>(kImgInfoHeight, -1));
  EXPECT_EQ(c.model, tree.GetValue<int32>(kImgInfoColourModel, -1));
  EXPECT_EQ(c.formatCode, tree.GetValue<int32>(kImgInfoFormat, -1));
  EXPECT_EQ(1, tree.GetValue<int32>(kImgInfoHasPreview, -1));
  if (c.dpi) {
    EXPECT_EQ(c.dpi, atoi(tree.GetCStringText(kImgInfoResolution)));
    EXPECT_STREQ("50.80", tree.GetCStringText(kImgInfoWidthMM));  // 300 px at 150 dpi
  }
}

TEST_P(EnginePictures, PreviewIsAnUprightBmpVersion3InsideTheSize) {
  TestTempDir dir;
  const PicCase& c = GetParam();
  std::string path = MakePicture(dir, c), target = dir.File("preview.bmp");
  std::string bmp3 = "bmp3:" + target;
  ASSERT_EQ(0, Convert({"", "-resize", "150", path.c_str(), bmp3.c_str()}));
  TestBmp bmp;
  ASSERT_TRUE(TestReadBmp(target, bmp));
  EXPECT_EQ(40u, bmp.headerSize);
  EXPECT_EQ(24, bmp.bitCount);
  EXPECT_EQ(150, bmp.width);
  EXPECT_EQ(100, bmp.height);
  ExpectUpright(bmp, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EnginePictures, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PicCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) if (ch == '.') ch = '_';
                           return n;
                         });

TEST(EngineConvert, ScalesToFitKeepingTheAspectRatio) {
  struct { unsigned w, h; const char* size; int outW, outH; } cases[] = {
      {300, 200, "20", 20, 13},    // the tree list's cell pictures
      {100, 400, "50", 13, 50},    // tall
      {10, 10, "40", 40, 40},      // enlarged
      {2000, 1, "150", 150, 1},    // never below one pixel
  };
  for (const auto& k : cases) {
    TestTempDir dir;
    std::string path = dir.File("p.png"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
    ASSERT_TRUE(TestWritePicture(path, TestPicFormat::Png, TestPicPixels::Rgb, k.w, k.h, 72));
    ASSERT_EQ(0, Convert({"", "-resize", k.size, path.c_str(), bmp3.c_str()})) << k.w << "x" << k.h;
    TestBmp bmp;
    ASSERT_TRUE(TestReadBmp(target, bmp));
    EXPECT_EQ(k.outW, bmp.width) << k.w << "x" << k.h;
    EXPECT_EQ(k.outH, bmp.height) << k.w << "x" << k.h;
  }
}

TEST(EngineConvert, AcceptsPrefixedUtf8SourcesAndPlainOnesWithoutResize) {
  TestTempDir dir;
  std::string path = dir.File("\xc3\xa4-pic.jpg");  // "ä" in UTF-8, as the module passes its temporary names
  std::string ansiPath = dir.File("\xe4-pic.jpg");   // the same name in the system code page
  ASSERT_TRUE(TestWritePicture(ansiPath, TestPicFormat::Jpeg, TestPicPixels::Rgb, 64, 32, 72));
  std::string src = "jpg:" + path, target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  ASSERT_EQ(0, Convert({"", "-resize", "32", src.c_str(), bmp3.c_str()}));
  TestBmp bmp;
  ASSERT_TRUE(TestReadBmp(target, bmp));
  EXPECT_EQ(32, bmp.width);
  ASSERT_EQ(0, Convert({"", ansiPath.c_str(), bmp3.c_str()}));
  ASSERT_TRUE(TestReadBmp(target, bmp));
  EXPECT_EQ(64, bmp.width);
}

TEST(EngineConvert, RefusesVectorsItDoesNotKnow) {
  TestTempDir dir;
  std::string path = dir.File("p.png"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  ASSERT_TRUE(TestWritePicture(path, TestPicFormat::Png, TestPicPixels::Rgb, 30, 20, 72));
  const char* src = path.c_str();
  const char* dst = bmp3.c_str();
  struct { const char* why; std::vector<const char*> args; } cases[] = {
      {"target without bmp3 prefix", {"", "-resize", "20", src, target.c_str()}},
      {"unknown option", {"", "-resize", "20", "-quality", "90", src, dst}},
      {"size zero", {"", "-resize", "0", src, dst}},
      {"size not a number", {"", "-resize", "2x", src, dst}},
      {"option without value", {"", src, dst, "-resize"}},
      {"one operand", {"", "-resize", "20", dst}},
      {"three operands", {"", src, src, dst}},
      {"bmp3 source", {"", "-resize", "20", dst, dst}},
  };
  for (auto& k : cases) {
    k.args.push_back(nullptr);
    EXPECT_EQ(errBadArgument, ImageEngineOfModule().Convert(k.args.data())) << k.why;
  }
  EXPECT_EQ(errBadArgument, ImageEngineOfModule().Convert(nullptr));
  EXPECT_FALSE(TestFileExists(target));
}

TEST(EngineConvert, PathsThatLookLikeOptionsOrPrefixesStayPaths) {
  TestTempDir dir;
  // A file named like an option, and one whose name holds an unknown "xyz:" prefix form.
  std::string dashed = dir.File("-resize"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  ASSERT_TRUE(TestWritePicture(dashed, TestPicFormat::Png, TestPicPixels::Rgb, 30, 20, 72));
  ASSERT_EQ(0, Convert({"", dashed.c_str(), bmp3.c_str()}));
  EXPECT_TRUE(TestFileExists(target));
  EXPECT_EQ(errFileNotFound, Convert({"", "png:C:\\nothing.png", bmp3.c_str()}));
}

TEST(EngineConvert, UnreadableSourcesFailAndWriteNothing) {
  TestTempDir dir;
  std::string target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  std::string missing = dir.File("missing.jpg"), junk = dir.File("junk.jpg");
  ASSERT_TRUE(TestWriteText(junk, "this is no picture at all"));
  EXPECT_EQ(errFileNotFound, Convert({"", "-resize", "20", missing.c_str(), bmp3.c_str()}));
  EXPECT_NE(0, Convert({"", "-resize", "20", junk.c_str(), bmp3.c_str()}));
  EXPECT_FALSE(TestFileExists(target));

  CImageEngine& engine = ImageEngineOfModule();
  EXPECT_NE(0, engine.ReadInfo(junk.c_str()));
  EXPECT_EQ(nullptr, engine.GetInfoText(0));  // no stale text of an earlier picture
  EXPECT_EQ(errFileNotFound, engine.ReadInfo(missing.c_str()));
  EXPECT_EQ(errBadArgument, engine.ReadInfo(""));
}

TEST(EngineComposite, BlendsTheOverlayOverTheCentreIntoAJpeg) {
  TestTempDir dir;
  std::string base = dir.File("base.jpg"), overlay = dir.File("over.png");
  ASSERT_TRUE(TestWritePicture(base, TestPicFormat::Jpeg, TestPicPixels::Rgb, 300, 200, 72));
  ASSERT_TRUE(TestWritePicture(overlay, TestPicFormat::Png, TestPicPixels::Gray, 100, 100, 72));  // white over black
  std::string in = "jpg:" + base, out = "jpg:" + base;
  std::vector<const char*> args = {"", overlay.c_str(), "-gravity", "center", "-blend", "23",
                                   in.c_str(), out.c_str(), nullptr};
  ASSERT_EQ(0, ImageEngineOfModule().Composite(args.data()));

  std::string bmp3 = "bmp3:" + dir.File("check.bmp");
  ASSERT_EQ(0, Convert({"", base.c_str(), bmp3.c_str()}));
  TestBmp bmp;
  ASSERT_TRUE(TestReadBmp(dir.File("check.bmp"), bmp));
  ASSERT_EQ(300, bmp.width);
  // Just above the centre: red base under the overlay's white half at 23 %: G and B near 59.
  const unsigned char* blended = bmp.At(150, 70);
  EXPECT_NEAR(59, blended[1], 10);
  EXPECT_GT(blended[2], 240);
  // Outside the overlay the base is unchanged.
  const unsigned char* plain = bmp.At(20, 70);
  EXPECT_LT(plain[1], 12);
  // Below the centre, the overlay's black half darkens blue: B near 196.
  EXPECT_NEAR(196, bmp.At(150, 130)[0], 10);
}

TEST(EngineComposite, RefusesBadVectorsAndKeepsTheTargetOnFailure) {
  TestTempDir dir;
  std::string base = dir.File("base.jpg");
  ASSERT_TRUE(TestWritePicture(base, TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 20, 72));
  std::vector<unsigned char> before = TestReadFile(base);
  std::string in = "jpg:" + base, out = "jpg:" + base, bmpOut = "bmp:" + base;
  std::string missing = dir.File("none.png"), huge = dir.File("huge.jpg");
  // A baseline frame header of 16384 x 16384 in 228 bytes: decoded whole it would take 1 GB.
  std::string forged("\xFF\xD8\xFF\xC0\x00\x11\x08\x40\x00\x40\x00\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00\xFF\xDA", 23);
  forged.resize(228, '\0');
  ASSERT_TRUE(TestWriteFile(huge, std::vector<unsigned char>(forged.begin(), forged.end())));
  std::string hugeIn = "jpg:" + huge;
  struct { const char* why; std::vector<const char*> args; ZFKErr expected; } cases[] = {
      {"blend above 100", {"", base.c_str(), "-gravity", "center", "-blend", "230", in.c_str(), out.c_str()}, errBadArgument},
      {"other gravity", {"", base.c_str(), "-gravity", "north", "-blend", "23", in.c_str(), out.c_str()}, errBadArgument},
      {"target not jpg", {"", base.c_str(), "-blend", "23", in.c_str(), bmpOut.c_str()}, errBadArgument},
      {"missing overlay", {"", missing.c_str(), "-blend", "23", in.c_str(), out.c_str()}, errFileNotFound},
      {"base larger than a preview", {"", base.c_str(), "-blend", "23", hugeIn.c_str(), out.c_str()}, errNewFailed},
      {"overlay larger than a preview", {"", huge.c_str(), "-blend", "23", in.c_str(), out.c_str()}, errNewFailed},
  };
  for (auto& k : cases) {
    k.args.push_back(nullptr);
    EXPECT_EQ(k.expected, ImageEngineOfModule().Composite(k.args.data())) << k.why;
  }
  EXPECT_EQ(before, TestReadFile(base));
}

}  // namespace

namespace {

// A picture of the image libraries' own test set (collected by the setup script).
std::string CorpusFile(const char* fSub, const char* fLeaf) {
  std::string path = std::string("Z:") + PIX_PICTURES + "/" + fSub + "/" + fLeaf;
  for (char& c : path) if (c == '/') c = '\\';
  return path;
}

bool PreviewOf(const TestTempDir& fDir, const std::string& fSource, const char* fLeaf, TestBmp& fOut) {
  std::string target = fDir.File(fLeaf), bmp3 = "bmp3:" + target;
  return Convert({"", "-resize", "150", fSource.c_str(), bmp3.c_str()}) == 0 && TestReadBmp(target, fOut);
}

// 16-bit samples stored big-endian came out as noise: the system converter reads them as
// little-endian. Each is compared with the 8-bit file of the same picture.
TEST(EnginePreview, SixteenBitBigEndianTiffLooksLikeItsEightBitTwin) {
  const struct { const char* wide; const char* narrow; } pairs[] = {
      {"rgb-3c-16b.tiff", "rgb-3c-8b.tiff"}, {"minisblack-1c-16b.tiff", "minisblack-1c-8b.tiff"}};
  TestTempDir dir;
  for (const auto& p : pairs) {
    TestBmp wide, narrow;
    ASSERT_TRUE(PreviewOf(dir, CorpusFile("tiff", p.wide), "wide.bmp", wide)) << p.wide;
    ASSERT_TRUE(PreviewOf(dir, CorpusFile("tiff", p.narrow), "narrow.bmp", narrow)) << p.narrow;
    ASSERT_EQ(narrow.bgr.size(), wide.bgr.size()) << p.wide;
    double diff = 0;
    for (size_t i = 0; i < wide.bgr.size(); ++i) diff += std::abs((int)wide.bgr[i] - (int)narrow.bgr[i]);
    EXPECT_LT(diff / wide.bgr.size(), 3.0) << p.wide;
  }
}

// Scan scripts as encoders write them, each component's coefficients whole in the end: DC terms
// by component and by successive approximation, and AC terms by spectral selection only.
const jpeg_scan_info kDcByComponent[] = {
    {1, {0}, 0, 0, 0, 2}, {1, {1}, 0, 0, 0, 2}, {1, {2}, 0, 0, 0, 2}, {1, {0}, 1, 5, 0, 2},
    {1, {2}, 1, 63, 0, 1}, {1, {1}, 1, 63, 0, 1}, {1, {0}, 6, 63, 0, 2}, {1, {0}, 1, 63, 2, 1},
    {1, {0}, 0, 0, 2, 1}, {1, {1}, 0, 0, 2, 1}, {1, {2}, 0, 0, 2, 1}, {1, {0}, 0, 0, 1, 0},
    {1, {1}, 0, 0, 1, 0}, {1, {2}, 0, 0, 1, 0}, {1, {2}, 1, 63, 1, 0}, {1, {1}, 1, 63, 1, 0},
    {1, {0}, 1, 63, 1, 0}};
const jpeg_scan_info kSpectralOnly[] = {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 2, 0, 0}, {1, {0}, 3, 9, 0, 0},
                                        {1, {0}, 10, 63, 0, 0}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}};

struct SScanScript {
  const char* why;
  bool progressive;
  const jpeg_scan_info* scans;  // progressive without: the library's standard scans
  int count;
};

// A JPEG of a detailed pattern written by libjpeg itself, baseline or progressive by the script.
std::vector<unsigned char> LibjpegPicture(unsigned fW, unsigned fH, const SScanScript& fScript) {
  jpeg_compress_struct c = {};
  jpeg_error_mgr err = {};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &bytes, &size);
  c.image_width = fW;
  c.image_height = fH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  if (fScript.progressive && !fScript.scans) {
    jpeg_simple_progression(&c);
  } else if (fScript.scans) {
    c.scan_info = fScript.scans;
    c.num_scans = fScript.count;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(fW * 3);
  for (unsigned y = 0; y < fH; ++y) {
    for (unsigned x = 0; x < row.size(); ++x) row[x] = (unsigned char)(x * 7 + y * 13 + (x * y) % 29);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> file(bytes, bytes + size);
  free(bytes);
  jpeg_destroy_compress(&c);
  return file;
}

const SScanScript kBaseline = {"baseline", false, nullptr, 0};
const SScanScript kScripts[] = {
    {"libjpeg's standard scans", true, nullptr, 0},
    {"DC terms by component and approximation", true, kDcByComponent, (int)(sizeof kDcByComponent / sizeof *kDcByComponent)},
    {"spectral selection only", true, kSpectralOnly, (int)(sizeof kSpectralOnly / sizeof *kSpectralOnly)},
};

// At 1/8 scale a progressive picture's AC scans of the brightness are passed over unread (those
// of its subsampled colour, which libjpeg decodes at 1/4 from its AC terms, are read): its preview
// is still the one its baseline twin (the same coefficients in one scan) gives, at 1/8 and at 1/4
// alike, whatever script of scans it was written in.
TEST(EnginePreview, ProgressiveJpegPreviewIsItsBaselineTwins) {
  TestTempDir dir;
  const std::string baseline = dir.File("baseline.jpg"), progressive = dir.File("progressive.jpg");
  ASSERT_TRUE(TestWriteFile(baseline, LibjpegPicture(400, 320, kBaseline)));
  for (const SScanScript& script : kScripts) {
    ASSERT_TRUE(TestWriteFile(progressive, LibjpegPicture(400, 320, script)));
    for (const char* size : {"50", "100"}) {
      TestBmp previews[2];
      for (int i = 0; i < 2; ++i) {
        const std::string target = dir.File("p.bmp"), bmp3 = "bmp3:" + target;
        ASSERT_EQ(0, Convert({"", "-resize", size, (i ? progressive : baseline).c_str(), bmp3.c_str()}))
            << script.why << " at " << size;
        ASSERT_TRUE(TestReadBmp(target, previews[i])) << size;
      }
      EXPECT_EQ(std::atoi(size), previews[0].width);
      EXPECT_TRUE(previews[0].bgr == previews[1].bgr) << script.why << " at " << size;
      EXPECT_NE(previews[0].bgr.front(), previews[0].bgr[previews[0].bgr.size() / 2 + 7]) << "no detail at " << size;
    }
  }
}

// A picture of more than 100 scans to decode is beyond the scan bound and gets no preview; it was
// refused only when libjpeg reached its 101st scan, after decoding the hundred before it (9.8 s
// for a photo). The scans are counted before any is decoded; one of 100 scans still converts.
TEST(EnginePreview, ProgressiveJpegOfMoreThanAHundredScansIsRefused) {
  TestTempDir dir;
  const std::string path = dir.File("p.jpg"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  for (int count : {100, 101}) {
    // The DC terms, then the brightness's AC terms one a scan, then the first colour's.
    std::vector<jpeg_scan_info> scans = {{3, {0, 1, 2}, 0, 0, 0, 0}};
    for (int k = 0; (int)scans.size() < count; ++k) scans.push_back({1, {k < 63 ? 0 : 1}, k % 63 + 1, k % 63 + 1, 0, 0});
    const SScanScript script = {"one coefficient a scan", true, scans.data(), count};
    ASSERT_TRUE(TestWriteFile(path, LibjpegPicture(400, 320, script)));
    ASSERT_EQ(0, ImageEngineOfModule().ReadInfo(path.c_str())) << count;
    // At 1/2 scale, where no scan is passed over.
    EXPECT_EQ(count <= 100, Convert({"", "-resize", "150", path.c_str(), bmp3.c_str()}) == 0) << count << " scans";
  }
}

// Where each scan's entropy-coded data begins and ends (at the next marker that is no stuffed
// byte or restart).
std::vector<std::pair<size_t, size_t>> ScanData(const std::vector<unsigned char>& fJpeg) {
  std::vector<std::pair<size_t, size_t>> scans;
  for (size_t i = 2; i + 3 < fJpeg.size();) {
    const unsigned char code = fJpeg[i + 1];
    const size_t length = (size_t)fJpeg[i + 2] << 8 | fJpeg[i + 3];
    if (code == 0xD9) break;
    i += 2 + length;
    if (code != 0xDA) continue;
    size_t end = i;
    while (!(fJpeg[end] == 0xFF && fJpeg[end + 1] != 0 && (fJpeg[end + 1] & 0xF8) != 0xD0)) ++end;
    scans.emplace_back(i, end);
    i = end;
  }
  return scans;
}

// A progressive picture damaged or forged: one whose file ends early shows what it holds, and a
// scan a few bits short at its end is read as it is, but a scan whose data another segment cuts
// short (each such scan of a forged file costs ten bytes and libjpeg a pass over every block),
// or the file's end before a row of blocks shows, fails the picture at once, before its
// coefficients are walked again.
TEST(EnginePreview, ProgressiveJpegWithAScanCutShortIsRefused) {
  const std::vector<unsigned char> whole = LibjpegPicture(400, 320, kScripts[0]);
  const std::vector<std::pair<size_t, size_t>> scans = ScanData(whole);
  ASSERT_GE(scans.size(), 6u);
  const size_t firstEnd = scans[0].second, stuffed = whole[firstEnd - 2] == 0xFF ? 2 : 1;
  std::vector<unsigned char> oneByteShort = whole, cutByNext = whole, emptyScans = whole;
  oneByteShort.erase(oneByteShort.begin() + (long)(firstEnd - stuffed), oneByteShort.begin() + (long)firstEnd);
  cutByNext.erase(cutByNext.begin() + (long)scans[0].first + 16, cutByNext.begin() + (long)firstEnd);
  // Refinements of the brightness's DC terms without data, after the first scan.
  const unsigned char empty[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x10};
  for (int i = 0; i < 20; ++i) emptyScans.insert(emptyScans.begin() + (long)firstEnd, empty, empty + sizeof empty);
  const struct { const char* why; std::vector<unsigned char> bytes; bool converts; } cases[] = {
      {"whole", whole, true},
      {"cut in half", std::vector<unsigned char>(whole.begin(), whole.begin() + (long)whole.size() / 2), true},
      {"cut in the first scan's first row of blocks",
       std::vector<unsigned char>(whole.begin(), whole.begin() + (long)scans[0].first + 8), false},
      {"first scan a byte short at its end", oneByteShort, true},
      {"first scan cut short by the next", cutByNext, false},
      {"20 empty scans after the first", emptyScans, false},
  };
  TestTempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("p.jpg"), target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
    ASSERT_TRUE(TestWriteFile(path, c.bytes));
    ASSERT_EQ(0, ImageEngineOfModule().ReadInfo(path.c_str())) << c.why;
    for (const char* size : {"50", "100"})
      EXPECT_EQ(c.converts, Convert({"", "-resize", size, path.c_str(), bmp3.c_str()}) == 0) << c.why << " at " << size;
  }
}

// An RGB TIFF of a detailed pattern written by libtiff itself (with the horizontal predictor),
// in strips of fRowsPerStrip rows.
bool LibtiffPicture(const std::string& fPath, uint32 fW, uint32 fH, uint16 fCompression, uint32 fRowsPerStrip) {
  TIFF* t = TIFFOpen(fPath.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, fW);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, fH);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, fCompression);
  TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, fRowsPerStrip);
  std::vector<unsigned char> row((size_t)fW * 3);
  bool ok = true;
  for (uint32 y = 0; y < fH && ok; ++y) {
    for (uint32 x = 0; x < row.size(); ++x) row[x] = (unsigned char)(x * 7 + y * 13 + (x * y) % 29);
    ok = TIFFWriteScanline(t, row.data(), y, 0) >= 0;
  }
  TIFFClose(t);
  return ok;
}

// A strip too large to decode whole is read row by row, large strips are decoded one ahead on a
// thread of their own, small ones one after another: the picture must come out the same from
// each, for both codecs of such strips, and a damaged file shows what it holds.
TEST(EnginePreview, TiffStripsOfEverySizeGiveOnePicture) {
  const uint32 kW = 3100, kH = 1900;  // 17.7 MB of samples
  // Row by row, 0.6 MB strips in turn, 3.7 MB strips ahead (the last one shorter).
  const uint32 kRowsPerStrip[] = {kH, 64, 400};
  TestTempDir dir;
  for (uint16 compression : {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW}) {
    TestBmp previews[3];
    for (int i = 0; i < 3; ++i) {
      const std::string file = dir.File("strips.tif");
      ASSERT_TRUE(LibtiffPicture(file, kW, kH, compression, kRowsPerStrip[i])) << compression;
      ASSERT_TRUE(PreviewOf(dir, file, "p.bmp", previews[i])) << compression << " " << kRowsPerStrip[i];
      EXPECT_TRUE(previews[0].bgr == previews[i].bgr) << compression << " " << kRowsPerStrip[i];
    }
    EXPECT_EQ(150, previews[0].width);
    EXPECT_NE(previews[0].bgr.front(), previews[0].bgr[previews[0].bgr.size() / 2 + 7]) << "no detail";
    // The strips ahead with the second half of their data overwritten (libtiff writes the
    // directory behind the data, at the offset in bytes 4-7): its top as it was, its bottom white.
    if (compression != COMPRESSION_ADOBE_DEFLATE) continue;  // zeros are valid LZW codes
    std::vector<unsigned char> bytes = TestReadFile(dir.File("strips.tif"));
    ASSERT_GT(bytes.size(), 8u);
    const size_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | (size_t)bytes[7] << 24;
    ASSERT_LT(directory, bytes.size());
    std::fill(bytes.begin() + directory / 2, bytes.begin() + directory, 0);
    const std::string cut = dir.File("cut.tif");
    ASSERT_TRUE(TestWriteFile(cut, bytes));
    TestBmp cutPreview;
    ASSERT_TRUE(PreviewOf(dir, cut, "p.bmp", cutPreview)) << compression;
    ASSERT_EQ(previews[0].bgr.size(), cutPreview.bgr.size());
    EXPECT_TRUE(std::equal(cutPreview.At(0, 0), cutPreview.At(0, 1), previews[0].At(0, 0))) << compression;
    const unsigned char* bottom = cutPreview.At(0, cutPreview.height - 1);
    EXPECT_TRUE(bottom[0] == 255 && bottom[1] == 255 && bottom[2] == 255) << compression;
  }
}

// Strips decoded ahead on two threads, in turn: one damaged strip amid good ones ends the
// picture there (its top as the whole file's, its bottom white) while the other thread has
// decoded past it and waits for a buffer the caller never hands back; the preview must still come.
TEST(EnginePreview, TiffStripDamagedAmidStripsAheadEndsThePicture) {
  const uint32 kW = 3100, kH = 1900, kRowsPerStrip = 120, kDamaged = 6;  // 1.1 MB strips
  TestTempDir dir;
  const std::string file = dir.File("strips.tif"), damaged = dir.File("damaged.tif");
  ASSERT_TRUE(LibtiffPicture(file, kW, kH, COMPRESSION_ADOBE_DEFLATE, kRowsPerStrip));
  TestBmp whole, cut;
  ASSERT_TRUE(PreviewOf(dir, file, "whole.bmp", whole));
  TIFF* t = TIFFOpen(file.c_str(), "r");
  ASSERT_TRUE(t);
  const uint64 offset = TIFFGetStrileOffset(t, kDamaged), size = TIFFGetStrileByteCount(t, kDamaged);
  TIFFClose(t);
  std::vector<unsigned char> bytes = TestReadFile(file);
  ASSERT_LE(offset + size, bytes.size());
  std::fill(bytes.begin() + offset, bytes.begin() + offset + size, 0);  // not a Deflate stream
  ASSERT_TRUE(TestWriteFile(damaged, bytes));
  ASSERT_TRUE(PreviewOf(dir, damaged, "cut.bmp", cut));
  ASSERT_EQ(whole.bgr.size(), cut.bgr.size());
  const int top = whole.height * kDamaged * kRowsPerStrip / kH - 2;
  EXPECT_TRUE(std::equal(cut.At(0, 0), cut.At(0, top), whole.At(0, 0))) << "rows above the damaged strip";
  const unsigned char* bottom = cut.At(0, cut.height - 1);
  EXPECT_TRUE(bottom[0] == 255 && bottom[1] == 255 && bottom[2] == 255);
}

// A strip that fails whole is read again row by row, which libtiff does not do on the handle it
// failed on (LZW goes on from where it stopped); which of the two decoders' handles met it was a
// race, so the same file gave a preview in a few conversions out of twenty and 29003 in the rest.
// Every conversion must answer alike.
TEST(EnginePreview, TiffStripThatFailsWholeGivesTheSameAnswerEveryTime) {
  const uint32 kW = 3100, kH = 1900, kRowsPerStrip = 120;  // 1.1 MB strips, decoded ahead on two threads
  TestTempDir dir;
  const std::string file = dir.File("strips.tif");
  ASSERT_TRUE(LibtiffPicture(file, kW, kH, COMPRESSION_LZW, kRowsPerStrip));
  // Every strip's byte count halved: the directory (its offset in bytes 4-7) names where they lie.
  std::vector<unsigned char> bytes = TestReadFile(file);
  auto le = [&](size_t fAt, int fN) {
    uint32 v = 0;
    for (int i = fN - 1; i >= 0; --i) v = v << 8 | bytes.at(fAt + i);
    return v;
  };
  const uint32 directory = le(4, 4);
  for (uint32 e = 0; e < le(directory, 2); ++e) {
    const size_t entry = directory + 2 + 12 * e;
    if (le(entry, 2) != TIFFTAG_STRIPBYTECOUNTS) continue;
    ASSERT_EQ(4u, le(entry + 2, 2)) << "counts as LONG";
    for (uint32 i = 0, at = le(entry + 8, 4); i < le(entry + 4, 4); ++i, at += 4) {
      const uint32 half = le(at, 4) / 2;
      for (int k = 0; k < 4; ++k) bytes.at(at + k) = (unsigned char)(half >> 8 * k);
    }
  }
  ASSERT_TRUE(TestWriteFile(file, bytes));
  TestBmp first;
  ASSERT_TRUE(PreviewOf(dir, file, "first.bmp", first)) << "the first strip's top rows decode";
  for (int run = 1; run < 20; ++run) {
    TestBmp again;
    ASSERT_TRUE(PreviewOf(dir, file, "again.bmp", again)) << "conversion " << run;
    ASSERT_TRUE(again.bgr == first.bgr) << "conversion " << run;
  }
}

}  // namespace
