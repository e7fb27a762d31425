// Pictures in their frames: the program's content offset and scale (saved, refused when
// damaged), and the host adapter's picture fits, offsets and the module's fitting calculator
// (kind 26, the test module's), in-process, each fit one undo step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "HooksModuleSuite.h"
#include "InProcessSuite.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/layout/Layout.h"

namespace {

// Frame 30 is 100 x 100 points at (100, 100); its picture is 200 x 50 points at its printed
// size (400 x 100 pixels at 144 dpi). Frame 40's picture has no known size.
const char kPictureDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="pictures" next-uid="100">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 200 200"><image uid="31" format="PNG" px="400 100" dpi="144"><link uid="32" path="wide.png" stored="linked"/></image></frame>
    <frame uid="40" layer="10" bounds="300 100 340 160"><image uid="41" format="PNG"><link uid="42" path="unknown.png" stored="linked"/></image></frame>
  </spread></spreads>
</layout-document>
)";

// The saved text without the blanks between elements, which a step taken back may lay out anew.
std::string Content(IDataBase* fDoc, const std::string& fFolder) {
  return std::regex_replace(DocumentUtils::FileOf(fDoc)->ToText(TestWideText(fFolder)), std::regex(">\\s+<"), "><");
}

std::string BoundsText(IDataBase* fDoc, UID fItem) {
  InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(fDoc->Instantiate(fItem, hostlayoutiid::kGeometry)));
  if (!geometry) return "(none)";
  PMRect b = geometry->GetBounds();
  char text[96];
  snprintf(text, sizeof text, "%g %g %g %g", b.mTop, b.mLeft, b.mBottom, b.mRight);
  return text;
}

class PictureFits : public HooksModuleSuite<PictureFits> {
public:
  static constexpr const char* kName = "PictureFits";

protected:
  IOS_PictureBox* Box(int32 fFrame) {
    IOS_PictureBox* box = static_cast<IOS_PictureBox*>(sMain->NewObject(kHostObjPictureBox, 0));
    EXPECT_EQ(box->AttachBox(fFrame), 0);
    return box;
  }
  IOS_FixedValue* Value(double fValue) {
    IOS_FixedValue* v = static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0));
    v->SetDouble(fValue);
    return v;
  }
};

// Each fit on a fresh copy: the frame's and the picture's bounds after it (top left bottom
// right, spread coordinates), in one undo step that gives back the document as it was.
TEST_F(PictureFits, FitsPictureAndFrameAsOneUndoStep) {
  const struct {
    const char* mWhat;
    int32 mFlags;
    const char* mFrame;
    const char* mPicture;
  } cases[] = {
      {"to the frame both ways", kFitPictureToFrame, "100 100 200 200", "100 100 200 200"},
      {"proportionally, centred", kFitPictureProportionally, "100 100 200 200", "137.5 100 162.5 200"},
      {"by the calculator's options", kFitPictureByOptions, "100 100 200 200", "137.5 100 162.5 200"},
      {"proportionally, then anchored bottom right", kFitPictureProportionally | kFitAnchorBottom | kFitAnchorRight,
       "100 100 200 200", "175 100 200 200"},
      {"the frame to the picture", kFitFrameToPicture, "100 100 150 300", "100 100 150 300"},
      {"frame refitted, its bottom edge kept", 0x2, "150 100 200 300", "150 100 200 300"},
      {"frame refitted, top and right edges kept", kFitRefitKeepTop | kFitRefitKeepRight, "100 0 150 200", "100 0 150 200"},
  };
  int n = 0;
  for (const auto& c : cases) {
    IDataBase* db = Open(kPictureDoc, "fit" + std::to_string(n++) + ".lhd");
    std::string before = Content(db, mDir.Path());
    IOS_PictureBox* box = Box(30);
    EXPECT_EQ(box->FitPicture(c.mFlags), 0) << c.mWhat;
    EXPECT_EQ(BoundsText(db, 30), c.mFrame) << c.mWhat;
    EXPECT_EQ(BoundsText(db, 31), c.mPicture) << c.mWhat;
    EXPECT_EQ(DocumentUtils::UndoCount(db), 1) << c.mWhat;
    ASSERT_TRUE(DocumentUtils::Undo(db));
    EXPECT_EQ(Content(db, mDir.Path()), before) << c.mWhat;
    box->Release();
    DocumentUtils::Close(db);
  }
}

// What GetPictureOffset reads, SetPictureOffset puts back (the scale is set, not multiplied),
// and the place is saved with the picture.
TEST_F(PictureFits, OffsetAndScaleRoundTripAndAreSaved) {
  IDataBase* db = Open(kPictureDoc);
  IOS_PictureBox* box = Box(30);
  IOS_FixedValue *top = Value(0), *left = Value(0), *scale = Value(0);
  ASSERT_EQ(box->GetPictureOffset(top, left, scale), 0);
  EXPECT_EQ(top->GetDouble(), 0.0);
  EXPECT_EQ(scale->GetDouble(), 1.0);
  top->SetDouble(10);
  left->SetDouble(-20);
  scale->SetDouble(0.5);
  ASSERT_EQ(box->SetPictureOffset(top, left, scale), 0);
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1) << "scale and move are one step";
  EXPECT_EQ(BoundsText(db, 31), "110 80 135 180");
  for (int i = 0; i < 2; ++i) {
    scale->SetDouble(0);
    ASSERT_EQ(box->GetPictureOffset(top, left, scale), 0);
    EXPECT_EQ(top->GetDouble(), 10.0);
    EXPECT_EQ(left->GetDouble(), -20.0);
    EXPECT_EQ(scale->GetDouble(), 0.5);
    ASSERT_EQ(box->SetPictureOffset(top, left, scale), 0) << "set again: the same place";
  }
  std::string error, file = mDir.File("saved.lhd");
  ASSERT_TRUE(DocumentUtils::Save(db, TestWideText(file), error)) << error;
  std::vector<unsigned char> bytes = TestReadFile(file);
  std::string saved(bytes.begin(), bytes.end());
  EXPECT_NE(saved.find("offset=\"-20 10\" scale=\"0.5 0.5\""), std::string::npos) << saved;

  scale->SetDouble(0);
  EXPECT_EQ(box->SetPictureOffset(top, left, scale), -1) << "a scale of 0";
  EXPECT_EQ(box->GetPictureOffset(top, nullptr, scale), -1);
  for (IOS_FixedValue* v : {top, left, scale}) v->Release();
  box->Release();

  // Damaged places do not open.
  for (const char* place : {"offset=\"1\"", "scale=\"0 1\"", "scale=\"-1 1\"", "offset=\"inf 0\""}) {
    std::string text = kPictureDoc;
    text.replace(text.find("dpi=\"144\""), 9, std::string("dpi=\"144\" ") + place);
    std::string path = mDir.File("damaged.lhd");
    ASSERT_TRUE(TestWriteText(path, text));
    EXPECT_EQ(DocumentUtils::Open(TestWideText(path), error), nullptr) << place;
  }
}

TEST_F(PictureFits, FitsThatCannotBeMadeChangeNothing) {
  IDataBase* db = Open(kPictureDoc);
  std::string before = Content(db, mDir.Path());
  IOS_PictureBox* box = Box(30);
  Answers("ComputeByMode * * 3 -> 1\n");
  EXPECT_EQ(box->ScaleToFrame(3), -1) << "the calculator has no result";
  Answers("New FitCalculator -> 1\n");
  EXPECT_EQ(box->ScaleToFrame(1), -1) << "no calculator";
  EXPECT_EQ(box->FitPicture(kFitPictureProportionally | kFitAnchorTop), -1) << "the anchored step has no calculator";
  IOS_PictureBox* unknown = Box(40);
  EXPECT_EQ(unknown->FitPicture(kFitFrameToPicture), -1) << "a picture of unknown size";
  EXPECT_EQ(Content(db, mDir.Path()), before);
  EXPECT_EQ(DocumentUtils::UndoCount(db), 0);
  Answers("");
  EXPECT_EQ(box->ScaleToFrame(1), 0);
  EXPECT_EQ(BoundsText(db, 31), "137.5 100 162.5 200") << "mode 1 scales into the frame, centred";
  EXPECT_NE(Calls().find("ComputeByMode 100 100 1"), std::string::npos) << Calls();
  unknown->Release();
  box->Release();
}

}  // namespace
