// Formats the module cannot decode: their information comes from the file headers, and they
// get no preview.
#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UImageEngine.h"
#include "UPictureHeaders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

namespace {

// Writes the low n bytes of v, most significant first: PutBE(b, 0x03ED, 2) appends 03 ED. Bits
// above the field width are dropped, so n alone fixes the layout.
void PutBE(std::string& b, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back((char)(v >> (8 * i)));
}

// A PSD header: version 1, channels, size, depth 8, mode; an optional resolution resource.
std::string Psd(uint32_t w, uint32_t h, uint16_t mode, double dpi) {
  std::string b = "8BPS";
  PutBE(b, 1, 2);
  b.append(6, '\0');
  // The channel count is 3 even for grey (mode 1), yet psd_gray expects model 3: the colour model
  // has to come from the mode field, not from the channels.
  PutBE(b, mode == 4 ? 4 : 3, 2);
  // Height comes before width in a PSD header. Cases with unequal sides, such as 600 x 300, show a
  // swap.
  PutBE(b, h, 4);
  PutBE(b, w, 4);
  PutBE(b, 8, 2);
  PutBE(b, mode, 2);
  PutBE(b, 0, 4);  // colour-mode data
  std::string res;
  // An unrelated resource with a name first, so the walk has to step over it.
  res += "8BIM";
  PutBE(res, 0x0400, 2);
  res += '\3';
  res += "abc";  // name: length 3 + text: 4 bytes, even
  // The size says 3 although 4 bytes follow, because the pad byte is not counted. A walk that
  // skips only 3 bytes misses the next "8BIM" by one.
  PutBE(res, 3, 4);
  res += "xyz";
  res += '\0';  // data padded to even
  if (dpi > 0) {
    res += "8BIM";
    PutBE(res, 0x03ED, 2);
    res.append(2, '\0');  // empty name, padded
    PutBE(res, 16, 4);
    // The density is 16.16 fixed point: 300 dpi becomes 300 * 65536 = 19660800, and 1/65536 dpi
    // becomes the raw value 1.
    uint32_t fixed = (uint32_t)(dpi * 65536);
    PutBE(res, fixed, 4); PutBE(res, 1, 2); PutBE(res, 1, 2);
    PutBE(res, fixed, 4); PutBE(res, 1, 2); PutBE(res, 1, 2);
  }
  // The section length stands before the resources, so they are collected in res first. It is 18
  // bytes with the unrelated resource alone and 46 with the resolution added.
  PutBE(b, (uint32_t)res.size(), 4);
  return b + res + std::string(64, '\0');
}

// Wraps PostScript text in the binary DOS header. Its numbers are little-endian, so PutBE does not
// serve here.
std::string DosEps(const std::string& ps) {
  std::string b = "\xC5\xD0\xD3\xC6";
  auto le = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((char)(v >> (8 * i))); };
  // The PostScript starts at offset 30: 4 signature bytes, six 4-byte numbers and the 2 bytes
  // added last. Changing the header means changing this offset too.
  le(30); le((uint32_t)ps.size());
  le(0); le(0); le(0); le(0);
  b += "\xFF\xFF";
  return b + ps;
}

// One file and the answer expected for it. Resolution and width in millimetres are compared as
// text, so their number of decimals counts. The name becomes part of the test name and must be
// unique, made of letters, digits and underscores.
struct InfoCase {
  const char* name;
  std::string bytes;
  int32 width, height, model, format;
  const char* resolution;
  const char* widthMM;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InfoCase. Without it a failure would dump the raw bytes of the struct.
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

// Object 4 is the first kid although object 3 comes first in the file. It has no box of its own,
// so it takes 612 x 792 from its parent, and /Rotate 90 turns that into 792 x 612. Taking object 3
// would give 100 x 100.
const char* kPdfTree =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [4 0 R 3 0 R] /Count 2 /MediaBox [0 0 612 792] >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
    "4 0 obj << /Type /Page /Parent 2 0 R /Rotate 90 >> endobj\n"
    "trailer << /Root 1 0 R >>\n%%EOF\n";

// The crop box wins over the media box: 293.465 - 10 = 283.465 points, rounded to 283 and equal to
// 100.00 mm; 151.732 - 10 = 141.732 rounds to 142.
const char* kPdfCropped =
    "%PDF-1.7\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /CropBox [10 10 293.465 151.732] >> endobj\n"
    "trailer << /Root 1 0 R >>\n%%EOF\n";

const char* kPdfCompressed =  // page tree in an object stream: the first plain box counts
    "%PDF-1.5\n5 0 obj << /Type /XObject /MediaBox [0 0 200 100] >> endobj\n"
    "trailer << /Root 9 0 R >>\n";

// A PDF 1.5 whose catalogue, page tree and page lie in a compressed object stream, found
// through an xref stream's /Root: it was answered as a damaged header.
std::string PdfWithObjectStream() {
  std::string objects = "<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Kids [3 0 R] /Count 1 >> "
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 288] >>";
  // The space after "/Page" keeps the second search from stopping at "/Pages". The offsets found
  // are 34 and 76.
  size_t a = objects.find("<< /Type /Pages"), b = objects.find("<< /Type /Page ");
  // Pairs of object number and offset, "1 0 2 34 3 76 ". The offsets count from /First, which is
  // the length of this header (14), not from the start of the data.
  std::string header = "1 0 2 " + std::to_string(a) + " 3 " + std::to_string(b) + " ";
  std::string data = header + objects;
  // size goes in as the capacity, which compressBound makes large enough, and comes out as the
  // bytes really used. The resize and /Length both depend on the second value.
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  compress((Bytef*)&packed[0], &size, (const Bytef*)data.data(), data.size());
  packed.resize(size);
  return "%PDF-1.5\n4 0 obj << /Type /ObjStm /N 3 /First " + std::to_string(header.size()) +
         " /Filter /FlateDecode /Length " + std::to_string(size) + " >>\nstream\n" + packed +
         "\nendstream\nendobj\n5 0 obj << /Type /XRef /Root 1 0 R /Size 6 >>\nstream\n\nendstream\nendobj\n";
}

// The millimetres are width / dpi * 25.4, as in 600 / 300 * 25.4 = 50.80. EPS and PDF state
// resolution "0" and count 72 points to the inch: 144 / 72 * 25.4 = 50.80.
std::vector<InfoCase> Cases() {
  return {
      {"psd_cmyk_300dpi", Psd(600, 300, 4, 300), 600, 300, 2, 9, "300", "50.80"},
      {"psd_rgb_no_resolution", Psd(72, 36, 3, 0), 72, 36, 1, 9, "72", "25.40"},
      {"psd_gray", Psd(10, 10, 1, 72), 10, 10, 3, 9, "72", "3.53"},
      // A resolution resource written without a density (1/65536 dpi) is no resolution.
      {"psd_resolution_unset", Psd(72, 36, 3, 1.0 / 65536), 72, 36, 1, 9, "72", "25.40"},
      {"eps_plain", "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n%%BoundingBox: 10 20 154 92\n%%EndComments\n",
       144, 72, 4, 2, "0", "50.80"},
      {"eps_hires_wins", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 73 37\n%%HiResBoundingBox: 0 0 72.0 36.0\n"
       "%%DocumentProcessColors: Cyan Magenta Yellow Black\n", 72, 36, 2, 2, "0", "25.40"},
      {"eps_atend", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\nshowpage\n%%Trailer\n"
       "%%BoundingBox: 0 0 288 144\n%%EOF\n", 288, 144, 4, 2, "0", "101.60"},
      {"eps_dos_binary", DosEps("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 144\n"), 144, 144, 4, 2, "0", "50.80"},
      {"pdf_first_kid_rotated_inherits_box", kPdfTree, 792, 612, 4, 6, "0", "279.40"},
      {"pdf_crop_box", kPdfCropped, 283, 142, 4, 6, "0", "100.00"},
      {"pdf_without_plain_tree", kPdfCompressed, 200, 100, 4, 6, "0", "70.56"},
      {"pdf_tree_in_object_stream", PdfWithObjectStream(), 144, 288, 4, 6, "0", "50.80"},
  };
}

class HeaderInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(HeaderInfo, AnswersTheHeaderWithoutPreview) {
  const InfoCase& c = GetParam();
  TestTempDir dir;
  // The extension names no format, so the engine has to recognise the picture by its bytes.
  std::string path = dir.File("pic.bin");
  ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(c.bytes.begin(), c.bytes.end())));
  CImageEngine& engine = ImageEngineOfModule();
  ASSERT_EQ(0, engine.ReadInfo(path.c_str()));
  CString xml(engine.GetInfoText(0));
  CB_LLArray tree;
  ASSERT_EQ(0, tree.FromXMLString(xml));
  // The default -1 makes a missing item fail. This matters most for the preview flag, whose
  // expected value is 0.
  EXPECT_EQ(c.width, tree.GetValue<int32>(kImgInfoWidth, -1));
  EXPECT_EQ(c.height, tree.GetValue<int32>(kImgInfoHeight, -1));
  EXPECT_EQ(c.model, tree.GetValue<int32>(kImgInfoColourModel, -1));
  EXPECT_EQ(c.format, tree.GetValue<int32>(kImgInfoFormat, -1));
  EXPECT_STREQ(c.resolution, tree.GetCStringText(kImgInfoResolution));
  EXPECT_STREQ(c.widthMM, tree.GetCStringText(kImgInfoWidthMM));
  EXPECT_EQ(0, tree.GetValue<int32>(kImgInfoHasPreview, -1));

  std::string target = dir.File("t.bmp"), bmp3 = "bmp3:" + target;
  // Laid out like a command line: slot 0 is a placeholder, the source comes before the target, and
  // a null pointer ends the list.
  const char* args[] = {"", "-resize", "20", path.c_str(), bmp3.c_str(), nullptr};
  EXPECT_NE(0, engine.Convert(args));
  EXPECT_FALSE(TestFileExists(target));
}

INSTANTIATE_TEST_SUITE_P(Files, HeaderInfo, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InfoCase>& i) { return std::string(i.param.name); });

// The parameterised tests register as Files/HeaderInfo, so this plain suite of the same name does
// not clash with their fixture.
TEST(HeaderInfo, DamagedHeadersAreBadData) {
  std::string psd = Psd(10, 10, 3, 72);
  // The PSD cut at 20 bytes ends halfway through the width. The DOS header gives its section
  // offset as FF FF 00 00, which is 65535 in a file of 16 bytes.
  const std::string cases[] = {
      psd.substr(0, 20),                                        // cut inside the header
      "8BPS\0\7" + std::string(40, '\0'),                       // unknown version
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 5 5\n",  // empty box
      "%!PS-Adobe-3.0\nno box here\n",
      "%PDF-1.4\nno pages\n",
      std::string("\xC5\xD0\xD3\xC6\xFF\xFF\x00\x00", 8) + std::string(8, '\0'),  // section beyond the file
      // Boxes no picture has: they answered width -2^31, infinite millimetres or height 0.
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1e10 100\n",
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 inf 100\n",
      "%!PS-Adobe-3.0 EPSF-3.0\n%%HiResBoundingBox: 0 0 100 infinity\n",
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 0.4\n",
      "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 1e10 792] >> endobj\n",
      "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 612 inf] >> endobj\n",
  };
  TestTempDir dir;
  for (const std::string& bytes : cases) {
    std::string path = dir.File("bad.bin");
    ASSERT_TRUE(TestWriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end())));
    EXPECT_EQ(errEndOfFile, ImageEngineOfModule().ReadInfo(path.c_str())) << bytes.substr(0, 30);
    // A failed read must leave no information text, or a caller could take an earlier picture's
    // answer for this one.
    EXPECT_EQ(nullptr, ImageEngineOfModule().GetInfoText(0));
  }
}

}  // namespace

namespace {

// A JPEG's marker segments up to its frame header: JFIF with the given units and density, then
// a baseline frame header.
std::string JpegMarkers(int units, uint16_t density, uint16_t w, uint16_t h, int components) {
  std::string b = "\xFF\xD8";
  b += "\xFF\xE0";
  // A segment length includes its own two bytes: 2 + 5 + 2 + 1 + 2 + 2 + 2 = 16. The frame header
  // below follows the same rule, 8 + 3 * 3 = 17 for three components.
  PutBE(b, 16, 2);
  b += std::string("JFIF\0", 5);
  b += "\x01\x02";
  b += (char)units;
  PutBE(b, density, 2);
  PutBE(b, density, 2);
  b += std::string(2, '\0');
  b += "\xFF\xC0";
  PutBE(b, 8 + 3 * components, 2);
  b += '\x08';
  PutBE(b, h, 2);
  PutBE(b, w, 2);
  b += (char)components;
  b += std::string(3 * components, '\x01');
  return b + "\xFF\xDA";
}

TEST(JpegMarkers, SizeComponentsAndResolutionWithoutDecoding) {
  // 118 dots per centimetre are 118 * 2.54 = 299.72 dpi. The cut at 24 keeps the start marker (2),
  // the JFIF segment (18) and the frame header's marker and length (4), but none of its fields.
  const struct { const char* why; std::string bytes; ZFKErr err; int32 w, h, model; double dpi; } cases[] = {
      {"dots per inch", JpegMarkers(1, 300, 640, 480, 3), 0, 640, 480, 1, 300},
      {"dots per centimetre", JpegMarkers(2, 118, 10, 20, 1), 0, 10, 20, 3, 299.72},
      {"four components", JpegMarkers(1, 72, 5, 5, 4), 0, 5, 5, 2, 72},
      {"aspect ratio only: the default resolution", JpegMarkers(0, 1, 5, 5, 3), 0, 5, 5, 1, 72},
      {"1 dpi, an aspect ratio in the wrong unit: not stated", JpegMarkers(1, 1, 5, 5, 3), 0, 5, 5, 1, 72},
      {"height given later", JpegMarkers(1, 72, 5, 0, 3), errEndOfFile, 0, 0, 0, 0},
      {"cut inside a segment", JpegMarkers(1, 72, 5, 5, 3).substr(0, 24), errEndOfFile, 0, 0, 0, 0},
      {"no frame header before the data", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), errEndOfFile, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh info for each case keeps values of the previous header from satisfying the checks.
    SPictureInfo info;
    ASSERT_EQ(c.err, ParseJpegHeader(CMemoryBytes(c.bytes), info)) << c.why;
    if (c.err) continue;
    EXPECT_EQ(c.w, info.width) << c.why;
    EXPECT_EQ(c.h, info.height) << c.why;
    EXPECT_EQ(c.model, info.colourModel) << c.why;
    EXPECT_NEAR(c.dpi, info.dpiX, 0.01) << c.why;
    EXPECT_EQ(kPicFmtJPG, info.format);
  }
}

}  // namespace
