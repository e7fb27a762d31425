// The draw-event service in this process, bound to a class of its own by the test overlay: a
// red cross over each frame that carries the plug-in's frame data while markers are shown, as
// the recording port reads it; and the view drawn with it for a person to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include "InProcessSuite.h"
#include "UOS_Scoped.h"
#include "sdk/Session.h"
#include "sdk/draw/DrawEvents.h"
#include "sdk/draw/ItemDrawing.h"
#include "sdk/graphics/Links.h"

namespace {

// Frame 40 carries a record under the default key (four bytes), frame 41 one of length 0, frame
// 42 nothing. Text frame 43 carries nothing, but the first table of its story carries the
// record; text frame 45's table carries none.
const char kMarkedDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="marked" next-uid="100">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="30"><page uid="31"/>
    <frame uid="40" layer="10" bounds="72 72 300 300"><data impl="0xA7104">01000100125146420400000001020304</data></frame>
    <frame uid="41" layer="10" bounds="72 320 300 500"><data impl="0xA7104">010001001251464200000000</data></frame>
    <frame uid="42" layer="10" bounds="400 72 600 300"/>
    <frame uid="43" layer="10" bounds="400 320 600 500"><text uid="44" story="80"/></frame>
    <frame uid="45" layer="10" bounds="620 72 700 300"><text uid="46" story="81"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p>&#xE016;</p><table uid="90" at="0" widths="100"><data impl="0xA7104">01000100125146420400000001020304</data><row><cell uid="91">x</cell></row></table></story>
    <story uid="81"><p>&#xE016;</p><table uid="92" at="0" widths="100"><row><cell uid="93">y</cell></row></table></story>
  </stories>
</layout-document>
)";

const char kBindings[] = R"(<bindings>
  <class id="0xA7153"><bind iid="0x124" impl="0xA711B"/><bind iid="0x2F30" impl="0xA711A"/></class>
</bindings>
)";

class DrawEvents : public InProcessSuite<DrawEvents> {
public:
  static constexpr const char* kName = "DrawEvents";
  static void PrepareStage(const std::string& fRoot) { ASSERT_TRUE(TestWriteText(fRoot + "\\bindings.xml", kBindings)); }

protected:
  // Made from the overlay's class and attached as the program attaches the service's handlers
  // (this process starts no services).
  void SetUp() override {
    mHandler.reset(static_cast<IDrwEvtHandler*>(CreateObject(kServiceClass, hostiid::kDrwEvtHandler)));
    ASSERT_TRUE(mHandler);
    mHandler->AttachToDispatcher(DrawEventUtils::Dispatcher());
  }
  void TearDown() override {
    if (mHandler) mHandler->DetachFromDispatcher(DrawEventUtils::Dispatcher());
    mHandler.reset(nullptr);
    ShowMarkers(0);
    InProcessSuite::TearDown();
  }
  static constexpr ClassID kServiceClass = ClassID(0xA7153);
  InterfacePtr<IDrwEvtHandler> mHandler;
  static void ShowMarkers(int16 fOn) {
    IOS_LayoutHelpers* helpers = static_cast<IOS_LayoutHelpers*>(sMain->NewObject(kHostObjLayoutHelpers, 0));
    helpers->SetShowMarkers(fOn);
    helpers->Release();
  }
  // The item drawn as the view draws it: the handler's lines only (the frame itself is no line).
  static std::vector<GraphicsCall> Lines(IDataBase* fDoc, UID fItem, RecordingGraphicsPort* fPort = nullptr) {
    RecordingGraphicsPort own;
    RecordingGraphicsPort& port = fPort ? *fPort : own;
    ItemDrawingUtils::DrawPageItem(fDoc, fItem, port);
    return port.CallsNamed("DrawLine");
  }
};

}  // namespace

TEST_F(DrawEvents, MarkedFramesGetARedCrossWhileMarkersAreShown) {
  IDataBase* db = Open(kMarkedDoc);
  EXPECT_TRUE(Lines(db, 40).empty()) << "markers are off";
  ShowMarkers(1);
  RecordingGraphicsPort port;
  std::vector<GraphicsCall> cross = Lines(db, 40, &port);
  ASSERT_EQ(cross.size(), 2u) << port.Listing();
  EXPECT_EQ(cross[0].mArgs, (std::vector<double>{72, 72, 300, 300}));
  EXPECT_EQ(cross[1].mArgs, (std::vector<double>{72, 300, 300, 72}));
  // Its own state, in red with the line settings 1 and 2, taken back after it.
  std::string listing = port.Listing();
  EXPECT_NE(listing.find("GSave\nSetRGBColor 1 0 0\nSetLineWidth 1\nSetMiterLimit 2\nDrawLine"), std::string::npos) << listing;
  EXPECT_EQ(port.Calls().back().mOp, "GRestore");
  std::vector<GraphicsCall> table = Lines(db, 43);
  ASSERT_EQ(table.size(), 2u) << "marked by its story's table";
  EXPECT_EQ(table[0].mArgs, (std::vector<double>{320, 400, 500, 600}));

  struct {
    const char* mWhat;
    UID mItem;
    uint32_t mFlags;
  } none[] = {
      {"a record of length 0 under the default key", 41, 0},
      {"no data", 42, 0},
      {"printing", 40, kDrawEventPrinting},
      {"a page, not a frame", 31, 0},
      {"a text frame whose table carries no record", 45, 0},
      {"a marked table's frame, printing", 43, kDrawEventPrinting},
  };
  for (const auto& c : none) {
    RecordingGraphicsPort quiet;
    DrawEventData data = {c.mFlags, db, c.mItem, &quiet};
    DrawEventUtils::Dispatch(kEndShapeMessage, data);
    EXPECT_TRUE(quiet.Calls().empty()) << c.mWhat << "\n" << quiet.Listing();
  }
  RecordingGraphicsPort other;
  DrawEventData data = {0, db, 40, &other};
  DrawEventUtils::Dispatch(kEndShapeMessage + 1, data);
  EXPECT_TRUE(other.Calls().empty()) << "another event";
  mHandler->DetachFromDispatcher(DrawEventUtils::Dispatcher());
  EXPECT_TRUE(Lines(db, 40).empty()) << "detached";
}

TEST_F(DrawEvents, TheViewShowsTheCrosses) {
  IDataBase* db = Open(kMarkedDoc);
  ShowMarkers(1);
  // The page at a quarter of its size on white, as the program's window draws it.
  const int w = 170, h = 230;
  OffscreenPicture shot(w, h, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(shot.IsValid());
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(shot.DC());
  port->Translate(10, 10);
  port->Scale(0.25, 0.25);
  for (UID frame : {40u, 41u, 42u, 43u, 45u}) ItemDrawingUtils::DrawPageItem(db, frame, *port);
  GdiFlush();
  // The crosses' centres are red (the frame's and the marked table's); the unmarked frames'
  // centres stay white.
  EXPECT_EQ(GetPixel(shot.DC(), 10 + 186 / 4, 10 + 186 / 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(shot.DC(), 10 + 410 / 4, 10 + 500 / 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(shot.DC(), 10 + 410 / 4, 10 + 186 / 4), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(shot.DC(), 10 + 186 / 4, 10 + 660 / 4), RGB(255, 255, 255));
  CreateDirectoryA(BuildPath(LH_SHOT_DIR).c_str(), nullptr);
  EXPECT_TRUE(shot.WritePNG(TestWideText(BuildPath(LH_SHOT_DIR) + "\\frame_markers.png")));
}
