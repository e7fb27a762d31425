// Drawing: the GDI port paints what it is asked in the right place and colour and takes its
// state and clip back on restore; page items draw their picture's proxy at its place, cut to
// the frame, with the badge
// of the link's state, and stories their lines, inlines, threads and overset mark where the
// composer put them, as the recording port reads it back.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "HostRun.h"
#include "LayoutSample.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "UOS_Scoped.h"
#include "sdk/doc/Document.h"
#include "sdk/draw/Graphics.h"
#include "sdk/draw/ItemDrawing.h"
#include "sdk/graphics/Links.h"

namespace {

// A 100 x 100 white 32-bit bitmap in a memory DC; pixels read back as COLORREF.
class Canvas {
public:
  Canvas() : mScreen(nullptr), mDC(mScreen.Get()), mBitmap(CreateCompatibleBitmap(mScreen.Get(), 100, 100)), mUse(mDC.Get(), mBitmap.Get()) {
    RECT all = {0, 0, 100, 100};
    FillRect(mDC.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  HDC DC() const { return mDC.Get(); }
  COLORREF At(int x, int y) const { return GetPixel(mDC.Get(), x, y); }

private:
  CWindowDC mScreen;
  CMemoryDC mDC;
  CGdiObject<HBITMAP> mBitmap;
  CSelectObject mUse;
};

}  // namespace

TEST(GdiPort, FillsStrokesAndRestoresItsState) {
  Canvas canvas;
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(canvas.DC());
  port->GSave();
  port->Translate(10, 10);
  port->Scale(2, 2);
  port->SetRGBColor(1, 0, 0);
  port->NewPath();
  port->MoveTo(0, 0);
  port->LineTo(20, 0);
  port->LineTo(0, 20);
  port->ClosePath();
  port->Fill();
  port->GRestore();
  // The triangle (10,10) (50,10) (10,50) in device pixels, red; beside its slope, white.
  EXPECT_EQ(canvas.At(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(45, 45), RGB(255, 255, 255));
  // Restored: no transformation and black again.
  port->SetLineWidth(3);
  port->DrawLine({60, 80}, {90, 80});
  EXPECT_EQ(canvas.At(75, 80), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(75, 84), RGB(255, 255, 255));
  // A fill empties the path: a stroke after it draws nothing more.
  port->SetRGBColor(0, 0, 1);
  port->Rectangle({60, 20, 90, 40});
  port->Fill();
  port->Stroke();
  EXPECT_EQ(canvas.At(75, 30), RGB(0, 0, 255));
  port->GRestore();  // more restores than saves: nothing happens
  port->DrawLine({60, 60}, {90, 60});
  EXPECT_EQ(canvas.At(75, 60), RGB(0, 0, 255));
}

TEST(GdiPort, StretchesAJPEGIntoItsRectangle) {
  TestTempDir dir;
  ASSERT_TRUE(TestWritePicture(dir.File("p.jpg"), TestPicFormat::Jpeg, TestPicPixels::Rgb, 40, 40, 72));
  std::vector<unsigned char> bytes = TestReadFile(dir.File("p.jpg"));
  Canvas canvas;
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(canvas.DC());
  port->DrawImage(std::string(bytes.begin(), bytes.end()), {20, 20, 80, 80});
  // The test picture is red above, blue below.
  COLORREF top = canvas.At(50, 30), bottom = canvas.At(50, 70);
  EXPECT_GT(GetRValue(top), 200);
  EXPECT_LT(GetBValue(top), 60);
  EXPECT_GT(GetBValue(bottom), 200);
  EXPECT_EQ(canvas.At(10, 10), RGB(255, 255, 255));
  port->DrawImage("not a jpeg", {0, 0, 100, 100});
  EXPECT_EQ(canvas.At(10, 10), RGB(255, 255, 255));
}

// The middle of the top and of the bottom half of decoded BGRA pixels, against the colours the
// test pictures have there.
static void ExpectHalves(const std::string& fBGRA, int32_t fW, int32_t fH, COLORREF fTop, COLORREF fBottom) {
  for (int half = 0; half < 2; ++half) {
    size_t row = static_cast<size_t>(fH) * (1 + 2 * half) / 4;
    const unsigned char* px = reinterpret_cast<const unsigned char*>(&fBGRA[(row * fW + fW / 2) * 4]);
    COLORREF want = half ? fBottom : fTop;
    EXPECT_NEAR(px[2], GetRValue(want), 40) << "half " << half;
    EXPECT_NEAR(px[1], GetGValue(want), 40) << "half " << half;
    EXPECT_NEAR(px[0], GetBValue(want), 40) << "half " << half;
  }
}

// A JPEG file is recognised from its header; its proxy is decoded at a reduced size and fitted
// into the 256-pixel square; the colours survive, CMYK samples (stored inverted under the Adobe
// marker) included.
TEST(Proxies, AJPEGFileIsRecognisedAndFittedIntoTheSquareWithItsColours) {
  struct Case {
    TestPicPixels mPixels;
    unsigned mWidth, mHeight;
    int32_t mColour, mProxyW, mProxyH;
    COLORREF mTop, mBottom;
  } cases[] = {{TestPicPixels::Rgb, 1000, 500, kColourRGB, 256, 128, RGB(255, 0, 0), RGB(0, 0, 255)},
               {TestPicPixels::Gray, 300, 600, kColourGray, 128, 256, RGB(255, 255, 255), RGB(0, 0, 0)},
               {TestPicPixels::Cmyk, 512, 512, kColourCMYK, 256, 256, RGB(255, 0, 0), RGB(0, 0, 0)},
               {TestPicPixels::Rgb, 40, 30, kColourRGB, 40, 30, RGB(255, 0, 0), RGB(0, 0, 255)}};
  TestTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight) + ", pixels " +
                 std::to_string(static_cast<int>(c.mPixels)));
    ASSERT_TRUE(TestWritePicture(dir.File("p.jpg"), TestPicFormat::Jpeg, c.mPixels, c.mWidth, c.mHeight, 72));
    PictureData data;
    ASSERT_TRUE(ImageUtils::Recognise(TestWideText(dir.File("p.jpg")), data));
    EXPECT_EQ(data.mClass, hostimageclass::kJPEG);
    EXPECT_EQ(data.mWidth, static_cast<int32_t>(c.mWidth));
    EXPECT_EQ(data.mHeight, static_cast<int32_t>(c.mHeight));
    EXPECT_EQ(data.mDpi, 72);
    EXPECT_EQ(data.mColour, c.mColour);
    std::string proxy = ImageUtils::MakeProxy(TestWideText(dir.File("p.jpg")));
    int32_t w = 0, h = 0;
    std::string bgra;
    ASSERT_TRUE(ImageUtils::DecodeJPEG(proxy, w, h, bgra));
    EXPECT_EQ(w, c.mProxyW);
    EXPECT_EQ(h, c.mProxyH);
    ExpectHalves(bgra, w, h, c.mTop, c.mBottom);
  }
  EXPECT_EQ(ImageUtils::RenderJPEG("not a jpeg", 64), "");
}

// The other formats go through the system's decoders, each found by its pattern (PNG through
// libpng), and their proxies are fitted from the rows they give, in their colours (read as they
// come or through a converter); a format known only by its first bytes is recognised without
// being read further, and gets no proxy.
TEST(Proxies, OtherFormatsAreRecognisedAndFittedThroughTheSystemsDecoders) {
  struct Case {
    TestPicFormat mFormat;
    const char* mLeaf;
    TestPicPixels mPixels;
    ClassID mClass;
    int32_t mColour;
    COLORREF mBottom;  // every one is red above
  } cases[] = {{TestPicFormat::Png, "p.png", TestPicPixels::Rgb, hostimageclass::kPNG, kColourRGB, RGB(0, 0, 255)},
               {TestPicFormat::Tiff, "p.tif", TestPicPixels::Cmyk, hostimageclass::kTIFF, kColourCMYK, RGB(0, 0, 0)},
               {TestPicFormat::Bmp, "p.bmp", TestPicPixels::Rgb, hostimageclass::kDIB, kColourRGB, RGB(0, 0, 255)},
               {TestPicFormat::Gif, "p.gif", TestPicPixels::Indexed, hostimageclass::kGIF, kColourRGB, RGB(0, 0, 255)}};
  TestTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mLeaf);
    ASSERT_TRUE(TestWritePicture(dir.File(c.mLeaf), c.mFormat, c.mPixels, 600, 300, 72));
    PictureData data;
    ASSERT_TRUE(ImageUtils::Recognise(TestWideText(dir.File(c.mLeaf)), data));
    EXPECT_EQ(data.mClass, c.mClass);
    EXPECT_EQ(data.mWidth, 600);
    EXPECT_EQ(data.mHeight, 300);
    EXPECT_EQ(data.mColour, c.mColour);
    int32_t w = 0, h = 0;
    std::string bgra;
    ASSERT_TRUE(ImageUtils::DecodeJPEG(ImageUtils::MakeProxy(TestWideText(dir.File(c.mLeaf))), w, h, bgra));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 128);
    ExpectHalves(bgra, w, h, RGB(255, 0, 0), c.mBottom);
  }
  std::string psd = "8BPS" + std::string(22, '\0');
  psd[17] = 50, psd[21] = 80, psd[25] = 3;  // height 50, width 80, RGB
  ASSERT_TRUE(TestWriteText(dir.File("p.psd"), psd + std::string(100000, 'x')));
  PictureData data;
  ASSERT_TRUE(ImageUtils::Recognise(TestWideText(dir.File("p.psd")), data));
  EXPECT_EQ(data.mClass, hostimageclass::kPSD);
  EXPECT_EQ(data.mWidth, 80);
  EXPECT_EQ(data.mHeight, 50);
  EXPECT_EQ(data.mColour, kColourRGB);
  EXPECT_EQ(ImageUtils::MakeProxy(TestWideText(dir.File("p.psd"))), "");
  EXPECT_FALSE(ImageUtils::Recognise(TestWideText(dir.File("none.png")), data));
}

// A JPEG's resolution was taken from its JFIF header alone, so a camera's picture (its resolution
// in the EXIF block, the JFIF density a bare aspect ratio) was 72 dpi to the program and its
// stated one to the image module. The EXIF resolution counts where JFIF states none with a unit.
TEST(Proxies, AJPEGsResolutionComesFromItsExifBlockWhereJFIFStatesNone) {
  struct Case {
    uint16_t mExifUnit;  // 2 inch, 3 centimetre
    uint32_t mNumerator, mDenominator;
    double mDpi;
  } cases[] = {{2, 300, 1, 300}, {3, 11811, 100, 300}, {2, 5, 1, 72}};
  TestTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mNumerator) + " / " + std::to_string(c.mDenominator) + " unit " + std::to_string(c.mExifUnit));
    ASSERT_TRUE(TestWritePicture(dir.File("p.jpg"), TestPicFormat::Jpeg, TestPicPixels::Rgb, 40, 30, 72));
    std::string jpeg = TestReadTextW(TestWideText(dir.File("p.jpg")));
    ASSERT_EQ(jpeg.compare(6, 5, std::string("JFIF\0", 5)), 0);
    jpeg[13] = 0;  // the JFIF density an aspect ratio only
    auto le = [](uint32_t fV, int fN) {
      std::string b;
      for (int i = 0; i < fN; ++i) b += static_cast<char>(fV >> 8 * i);
      return b;
    };
    const std::string exif = std::string("Exif\0\0II*\0", 10) + le(8, 4) + le(2, 2) + le(282, 2) + le(5, 2) + le(1, 4) +
                             le(38, 4) + le(296, 2) + le(3, 2) + le(1, 4) + le(c.mExifUnit, 4) + le(0, 4) +
                             le(c.mNumerator, 4) + le(c.mDenominator, 4);
    const std::string app1 = std::string("\xFF\xE1") + static_cast<char>((exif.size() + 2) >> 8) + static_cast<char>(exif.size() + 2);
    ASSERT_TRUE(TestWriteText(dir.File("p.jpg"), jpeg.substr(0, 2) + app1 + exif + jpeg.substr(2)));
    PictureData data;
    ASSERT_TRUE(ImageUtils::Recognise(TestWideText(dir.File("p.jpg")), data));
    EXPECT_NEAR(data.mDpi, c.mDpi, 0.01);
  }
}

// WIC converts no 16-bit CMYK TIFF to pixels, so every such picture relinked kept its old
// preview. Its proxy comes through libtiff, fitted, upright and in its colours.
TEST(Proxies, ASixteenBitCMYKTIFFIsFittedThroughLibtiff) {
  TestTempDir dir;
  std::string error;
  ASSERT_TRUE(TestWritePicture(dir.File("p.tif"), TestPicFormat::Tiff, TestPicPixels::Cmyk16, 600, 300, 72, &error)) << error;
  PictureData data;
  ASSERT_TRUE(ImageUtils::Recognise(TestWideText(dir.File("p.tif")), data));
  EXPECT_EQ(data.mColour, kColourCMYK);
  int32_t w = 0, h = 0;
  std::string bgra;
  ASSERT_TRUE(ImageUtils::DecodeJPEG(ImageUtils::MakeProxy(TestWideText(dir.File("p.tif"))), w, h, bgra));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 128);
  ExpectHalves(bgra, w, h, RGB(255, 0, 0), RGB(0, 0, 0));
}

TEST(GdiPort, ClipsWithinItsStateAndHandsTheDCBackUnclipped) {
  Canvas canvas;
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(canvas.DC());
  port->GSave();
  port->Translate(10, 10);
  port->Clip({0, 0, 30, 30});  // (10,10) (40,40) in device pixels
  port->SetRGBColor(1, 0, 0);
  port->Rectangle({-10, -10, 80, 80});
  port->Fill();
  port->GRestore();
  EXPECT_EQ(canvas.At(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(45, 45), RGB(255, 255, 255));
  // Restored: the clip went with the state.
  port->SetRGBColor(0, 0, 1);
  port->Rectangle({50, 50, 90, 90});
  port->Fill();
  EXPECT_EQ(canvas.At(70, 70), RGB(0, 0, 255));
  // A clip set outside any saved state ends with the port.
  port->Clip({0, 0, 10, 10});
  port.reset();
  RECT all = {0, 0, 100, 100};
  FillRect(canvas.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.At(50, 50), RGB(0, 0, 0));
}

namespace {

// Frames 200 x 100 points at (100, 100): intact, modified, missing, embedded and intact with a
// stale preview, with the 40 x 20 test proxy scaled to fill the frame; one without a picture;
// one with a square proxy placed as a proportional fit would; pictures at the place a new one
// gets, moved and scaled inside the frame, and larger than it.
class ItemDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(TestWritePicture(mDir.File("intact.png"), TestPicFormat::Png, TestPicPixels::Rgb, 40, 20, 72));
    ASSERT_TRUE(TestWritePicture(mDir.File("proxy.jpg"), TestPicFormat::Jpeg, TestPicPixels::Rgb, 40, 20, 72));
    ASSERT_TRUE(TestWritePicture(mDir.File("square.jpg"), TestPicFormat::Jpeg, TestPicPixels::Rgb, 30, 30, 72));
    mProxy = TestReadFile(mDir.File("proxy.jpg"));
    std::string proxy = "<proxy>" + Base64Text(mProxy) + "</proxy>", frames;
    auto frame = [&](int uid, const std::string& link, const char* bounds = "100 100 200 300", const char* place = "scale=\"5 5\"") {
      frames += "<frame uid=\"" + std::to_string(uid) + "\" layer=\"10\" bounds=\"" + bounds + "\">" +
                (link.empty() ? "" : "<image uid=\"" + std::to_string(uid + 1) + "\" format=\"PNG\" px=\"40 20\" dpi=\"72\" colour=\"RGB\" " + place + ">" +
                                         "<link uid=\"" + std::to_string(uid + 2) + "\" " + link + "/>" + proxy + "</image>") +
                "</frame>";
    };
    frame(40, R"(path="intact.png" stored="linked")");
    frame(43, R"(path="intact.png" stored="linked" size="1")");
    frame(46, R"(path="gone.png" stored="linked")");
    frame(49, R"(path="gone.png" stored="embedded")");
    frame(70, R"(path="intact.png" stored="linked")", "100 100 200 300", R"(scale="5 5" stale-proxy="1")");
    frame(52, "");
    proxy = "<proxy>" + Base64Text(TestReadFile(mDir.File("square.jpg"))) + "</proxy>";
    frame(55, R"(path="intact.png" stored="linked")", "100 100 200 300", R"(offset="50 0" scale="2.5 5")");
    frame(58, R"(path="gone.png" stored="linked")", "0 0 40 40");  // as small as an inline picture
    frame(61, R"(path="intact.png" stored="linked")", "100 100 200 300", "");
    frame(64, R"(path="intact.png" stored="linked")", "100 100 200 300", R"(offset="30 20" scale="2 2")");
    frame(67, R"(path="intact.png" stored="linked")", "100 100 200 300", R"(offset="-20 10" scale="10 2.5")");
    std::string path = mDir.File("pics.lhd"), error;
    ASSERT_TRUE(TestWriteText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"pics\" next-uid=\"90\">"
                                    "<setup page-width=\"595\" page-height=\"842\"/><layers><layer uid=\"10\" name=\"Main\"/></layers>"
                                    "<spreads><spread uid=\"30\"><page uid=\"31\"/>" + frames + "</spread></spreads></layout-document>"));
    mDoc = DocumentUtils::Open(TestWideText(path), error);
    ASSERT_NE(mDoc, nullptr) << error;
  }
  void TearDown() override {
    if (mDoc) DocumentUtils::Close(mDoc);
  }
  RecordingGraphicsPort Draw(UID fFrame) {
    RecordingGraphicsPort port;
    ItemDrawingUtils::DrawPageItem(mDoc, fFrame, port);
    return port;
  }

  TestTempDir mDir;
  std::vector<unsigned char> mProxy;
  IDataBase* mDoc = nullptr;
};

}  // namespace

TEST_F(ItemDrawing, ProxyFitsInsideTheFrameWithTheBadgeOfItsState) {
  struct Case {
    UID mFrame;
    const char* mBadge;  // "" none
    double mRed, mGreen, mBlue;  // the outline's colour
  } cases[] = {
      {40, "", 0.16, 0.35, 0.78}, {43, "!", 0.16, 0.35, 0.78}, {46, "?", 0.78, 0, 0}, {49, "E", 0.16, 0.35, 0.78},
      {70, "P", 0.16, 0.35, 0.78}};  // its preview shows the file linked before
  for (const Case& c : cases) {
    RecordingGraphicsPort port = Draw(c.mFrame);
    SCOPED_TRACE(std::to_string(c.mFrame) + "\n" + port.Listing());
    std::vector<GraphicsCall> images = port.CallsNamed("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    // 40 x 20 into 200 x 100: the whole frame; the proxy's bytes as stored.
    EXPECT_EQ(images[0].mArgs, (std::vector<double>{100, 100, 300, 200, static_cast<double>(mProxy.size())}));
    // The name first, then the outline over its strip, then the badge.
    std::vector<GraphicsCall> texts = port.CallsNamed("ShowText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().mText.GetUTF8(), c.mFrame == 46 || c.mFrame == 49 ? "gone.png" : "intact.png");
    EXPECT_EQ(texts.size() == 2 ? texts[1].mText.GetUTF8() : "", c.mBadge);
    const GraphicsCall* outline = nullptr;
    for (const GraphicsCall& call : port.Calls()) {
      if (call.mOp == "Stroke") break;
      if (call.mOp == "SetRGBColor") outline = &call;
    }
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->mArgs, (std::vector<double>{c.mRed, c.mGreen, c.mBlue})) << "the outline's colour";
    EXPECT_EQ(port.CallsNamed("GSave").size(), port.CallsNamed("GRestore").size());
  }
}

TEST_F(ItemDrawing, AnEmptyFrameIsItsOutlineAProxyKeepsItsShapeAndASmallFrameItsBadge) {
  RecordingGraphicsPort empty = Draw(52);
  EXPECT_TRUE(empty.CallsNamed("DrawImage").empty()) << empty.Listing();
  EXPECT_EQ(empty.CallsNamed("Rectangle").size(), 1u);
  EXPECT_EQ(empty.CallsNamed("Stroke").size(), 1u);
  EXPECT_TRUE(Draw(999).Calls().empty()) << "no such item";
  // A square proxy placed as a proportional fit of a square picture: 100 x 100, centred.
  std::vector<GraphicsCall> square = Draw(55).CallsNamed("DrawImage");
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(std::vector<double>(square[0].mArgs.begin(), square[0].mArgs.begin() + 4), (std::vector<double>{150, 100, 250, 200}));
  // A 40 x 40 frame: the badge half its side, no name too small to read.
  RecordingGraphicsPort small = Draw(58);
  std::vector<GraphicsCall> texts = small.CallsNamed("ShowText");
  ASSERT_EQ(texts.size(), 1u) << small.Listing();
  EXPECT_EQ(texts[0].mText.GetUTF8(), "?");
  EXPECT_EQ(small.CallsNamed("Rectangle")[1].mArgs, (std::vector<double>{0, 0, 20, 20}));
  int32_t w = 0, h = 0;
  EXPECT_FALSE(ImageUtils::JPEGSize(std::string("\xFF\xD8\xFF\xC0", 4), w, h)) << "a header cut short";
}

TEST_F(ItemDrawing, APictureIsDrawnAtItsPlaceCutToItsFrame) {
  struct Case {
    UID mFrame;
    std::vector<double> mInto;  // the picture's bounds
  } cases[] = {
      {61, {100, 100, 140, 120}},  // no place: at the corner, its printed size
      {64, {130, 120, 210, 160}},  // moved and scaled inside the frame
      {67, {80, 110, 480, 160}},   // larger than the frame, starting left of it
  };
  for (const Case& c : cases) {
    RecordingGraphicsPort port = Draw(c.mFrame);
    SCOPED_TRACE(std::to_string(c.mFrame) + "\n" + port.Listing());
    const std::vector<GraphicsCall>& calls = port.Calls();
    auto image = std::find_if(calls.begin(), calls.end(), [](const GraphicsCall& k) { return k.mOp == "DrawImage"; });
    ASSERT_NE(image, calls.end());
    ASSERT_GE(image - calls.begin(), 2);
    ASSERT_NE(image + 1, calls.end());
    EXPECT_EQ(std::vector<double>(image->mArgs.begin(), image->mArgs.begin() + 4), c.mInto);
    // Cut to the frame in a state of its own, so the outline and badge after it are not.
    EXPECT_EQ((image - 2)->mOp, "GSave");
    EXPECT_EQ((image - 1)->mOp, "Clip");
    EXPECT_EQ((image - 1)->mArgs, (std::vector<double>{100, 100, 300, 200}));
    EXPECT_EQ((image + 1)->mOp, "GRestore");
    EXPECT_EQ(port.CallsNamed("Clip").size(), 1u);
  }
}

namespace {

// Story 80 runs through frames 30 (20 characters wide, two lines high) and 32 (one line high)
// on one spread; an empty inline frame (its bounds 5 5 25 35) stands at index 6. Its lines by
// the fixed metrics: [0, 21) "Quay: X harbour quay ", [21, 39) "anchor stone wall ", [39, 56)
// "water boats rope " in frame 32; "nets and sails" does not fit.
class StoryDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    std::string path = mDir.File("story.lhd"), error;
    ASSERT_TRUE(TestWriteText(path, std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="story" next-uid="200"><setup page-width="595" page-height="842"/>
<layers><layer uid="10" name="Main"/></layers>
<spreads><spread uid="20"><page uid="21"/>
  <frame uid="30" layer="10" bounds="100 50 130 170"><text uid="31" story="80"/></frame>
  <frame uid="32" layer="10" bounds="100 250 120 370"><text uid="33" story="80"/></frame>
</spread></spreads>
<stories><story uid="80" frames="31 33"><p>Quay: )") + "\xEF\xBF\xBC" + R"( harbour quay anchor stone wall water boats rope nets and sails</p>
  <owned at="6" class="0x208" uid="90"><frame uid="91" layer="10" bounds="5 5 25 35"/></owned></story></stories>
</layout-document>
)"));
    mDoc = DocumentUtils::Open(TestWideText(path), error);
    ASSERT_NE(mDoc, nullptr) << error;
  }
  void TearDown() override {
    if (mDoc) DocumentUtils::Close(mDoc);
  }
  // The story as a view draws it with the spread's origin at (1000, 20).
  RecordingGraphicsPort Draw(const std::vector<UID>& fShown) {
    std::vector<std::pair<UID, PMPoint>> frames;
    for (UID f : fShown) frames.push_back({f, {1000, 20}});
    RecordingGraphicsPort port;
    ItemDrawingUtils::DrawStories(mDoc, frames, port);
    return port;
  }
  static std::vector<std::string> Texts(const RecordingGraphicsPort& fPort) {
    std::vector<std::string> out;
    for (const GraphicsCall& c : fPort.CallsNamed("ShowText")) {
      std::ostringstream text;
      text << c.mText.GetUTF8() << " @" << c.mArgs[0] << "," << c.mArgs[1];
      out.push_back(text.str());
    }
    return out;
  }

  TestTempDir mDir;
  IDataBase* mDoc = nullptr;
};

}  // namespace

TEST_F(StoryDrawing, LinesInlinesThreadAndOversetStandWhereTheComposerPutThem) {
  RecordingGraphicsPort port = Draw({30, 32, 30});
  SCOPED_TRACE(port.Listing());
  // Word by word; baselines one em below a column's top, then 14.4 apart; x at 6 points a
  // character from the line's start.
  EXPECT_EQ(Texts(port), (std::vector<std::string>{"Quay: @1050,132", "harbour @1098,132", "quay @1146,132", "anchor @1050,146.4",
                                                  "stone @1092,146.4", "wall @1128,146.4", "water @1250,132", "boats @1286,132",
                                                  "rope @1322,132"}))
      << "each line once, the inline's character left out";
  // The inline frame drawn as a page item, its top-left on its character's: (1086, 120).
  const std::vector<GraphicsCall>& calls = port.Calls();
  auto inlineFrame = std::find_if(calls.begin(), calls.end(), [](const GraphicsCall& c) {
    return c.mOp == "Rectangle" && c.mArgs == std::vector<double>{5, 5, 35, 25};
  });
  ASSERT_NE(inlineFrame, calls.end());
  auto moved = std::find_if(std::make_reverse_iterator(inlineFrame), calls.rend(), [](const GraphicsCall& c) { return c.mOp == "Translate"; });
  ASSERT_NE(moved, calls.rend());
  EXPECT_EQ(moved->mArgs, (std::vector<double>{1081, 115}));
  // From frame 30's bottom-right to frame 32's top-left.
  std::vector<GraphicsCall> lines = port.CallsNamed("DrawLine");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].mArgs, (std::vector<double>{1170, 150, 1250, 120}));
  // The overset square over frame 32's bottom-right corner (1370, 140), a quarter of it outside.
  std::vector<GraphicsCall> boxes = port.CallsNamed("Rectangle");
  EXPECT_EQ(boxes.back().mArgs, (std::vector<double>{1352, 122, 1376, 146}));
  EXPECT_EQ(lines.size(), 3u) << "the thread and the plus";
  EXPECT_EQ(port.CallsNamed("GSave").size(), port.CallsNamed("GRestore").size());
}

TEST_F(StoryDrawing, OnlyTheShownFramesAreDrawnInto) {
  // Frame 32 not in the view: its line, the thread to it and its overset mark are not drawn.
  RecordingGraphicsPort port = Draw({30});
  SCOPED_TRACE(port.Listing());
  EXPECT_EQ(Texts(port).size(), 6u);
  EXPECT_TRUE(port.CallsNamed("DrawLine").empty());
  EXPECT_TRUE(Draw({}).Calls().empty());
  EXPECT_TRUE(Draw({91}).Calls().empty()) << "a frame without a story";
}
