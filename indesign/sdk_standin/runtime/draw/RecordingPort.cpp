// The recording port: every operation asked of it, in order, with its arguments as given.
#include <cstdio>

#include "sdk/draw/Graphics.h"

// The other drawing methods end here. Nothing is interpreted: Translate and Scale do not alter
// later coordinates, and an unmatched GRestore is recorded like any other call.
void RecordingGraphicsPort::Add(const char* fOp, std::vector<double> fArgs, const PMString& fText) {
  mCalls.push_back({fOp, std::move(fArgs), fText});
}

void RecordingGraphicsPort::GSave() { Add("GSave", {}); }
void RecordingGraphicsPort::GRestore() { Add("GRestore", {}); }
void RecordingGraphicsPort::Translate(double fX, double fY) { Add("Translate", {fX, fY}); }
void RecordingGraphicsPort::Scale(double fX, double fY) { Add("Scale", {fX, fY}); }
void RecordingGraphicsPort::SetRGBColor(double fRed, double fGreen, double fBlue) { Add("SetRGBColor", {fRed, fGreen, fBlue}); }
void RecordingGraphicsPort::SetLineWidth(double fWidth) { Add("SetLineWidth", {fWidth}); }
void RecordingGraphicsPort::SetMiterLimit(double fLimit) { Add("SetMiterLimit", {fLimit}); }
void RecordingGraphicsPort::NewPath() { Add("NewPath", {}); }
void RecordingGraphicsPort::MoveTo(double fX, double fY) { Add("MoveTo", {fX, fY}); }
void RecordingGraphicsPort::LineTo(double fX, double fY) { Add("LineTo", {fX, fY}); }
void RecordingGraphicsPort::Clip(const PMRect& fRect) { Add("Clip", {fRect.mLeft, fRect.mTop, fRect.mRight, fRect.mBottom}); }
// Kept as one call with left, top, right and bottom, not split into the MoveTo and LineTo steps
// that the GDI port makes of it.
void RecordingGraphicsPort::Rectangle(const PMRect& fRect) { Add("Rectangle", {fRect.mLeft, fRect.mTop, fRect.mRight, fRect.mBottom}); }
void RecordingGraphicsPort::ClosePath() { Add("ClosePath", {}); }
void RecordingGraphicsPort::Fill() { Add("Fill", {}); }
void RecordingGraphicsPort::Stroke() { Add("Stroke", {}); }
void RecordingGraphicsPort::DrawLine(const PMPoint& fFrom, const PMPoint& fTo) { Add("DrawLine", {fFrom.x, fFrom.y, fTo.x, fTo.y}); }

void RecordingGraphicsPort::DrawImage(const std::string& fJPEG, const PMRect& fInto) {
  // The image data is not kept; its byte count is the fifth argument.
  Add("DrawImage", {fInto.mLeft, fInto.mTop, fInto.mRight, fInto.mBottom, static_cast<double>(fJPEG.size())});
}

void RecordingGraphicsPort::ShowText(const PMPoint& fBaselineStart, const PMString& fText, double fSize) {
  // The size follows the position as the third argument, and the text is held apart from the
  // numbers.
  Add("ShowText", {fBaselineStart.x, fBaselineStart.y, fSize}, fText);
}

// Returns copies in recorded order, matched by exact name, so the result stays valid while more
// calls are recorded.
std::vector<GraphicsCall> RecordingGraphicsPort::CallsNamed(const std::string& fOp) const {
  std::vector<GraphicsCall> found;
  for (const GraphicsCall& c : mCalls)
    if (c.mOp == fOp) found.push_back(c);
  return found;
}

// One line for each call, such as: ShowText 10 20 12 "Hi". Empty text is left out.
std::string RecordingGraphicsPort::Listing() const {
  std::string out;
  for (const GraphicsCall& c : mCalls) {
    out += c.mOp;
    for (double a : c.mArgs) {
      char number[32];
      // Six significant digits at most, so 1234567 shows as 1.23457e+06 and the buffer has room to
      // spare.
      snprintf(number, sizeof number, " %g", a);
      out += number;
    }
    if (!c.mText.IsEmpty()) out += " \"" + c.mText.GetUTF8() + "\"";
    out += "\n";
  }
  return out;
}
