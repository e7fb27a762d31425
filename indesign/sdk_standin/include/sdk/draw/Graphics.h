#pragma once
// Drawing. A graphics port draws in the coordinates of what is drawn (spread points in a layout
// view), mapped to its device by the current transformation. Its graphics state (the
// transformation, the colour, the line settings) is stacked by GSave and taken back by GRestore;
// its one current path is built by NewPath, MoveTo, LineTo, Rectangle and ClosePath, and Fill or
// Stroke paints it and empties it. Clip narrows what is painted to a rectangle until the GRestore
// of the state it was set in. Colours are RGB components from 0 to 1; a new port draws in
// black, with line width 1 and miter limit 10. The program's views draw through a GDI port; tests
// draw into a recording port and read back what was asked of it.
#include <memory>
#include <string>
#include <vector>

#include "../LayoutRT.h"
#include "../PMPoint.h"
#include "../PMString.h"
#include "../layout/Layout.h"

class IGraphicsPort {
public:
  virtual ~IGraphicsPort() = default;
  virtual void GSave() = 0;
  virtual void GRestore() = 0;  // without a saved state: nothing
  virtual void Translate(double fX, double fY) = 0;
  virtual void Scale(double fX, double fY) = 0;
  virtual void SetRGBColor(double fRed, double fGreen, double fBlue) = 0;
  virtual void SetLineWidth(double fWidth) = 0;
  virtual void SetMiterLimit(double fLimit) = 0;
  // Paints only inside the rectangle (and the clip already set); part of the saved state.
  virtual void Clip(const PMRect& fRect) = 0;
  virtual void NewPath() = 0;
  virtual void MoveTo(double fX, double fY) = 0;
  virtual void LineTo(double fX, double fY) = 0;  // without a current point: a move
  virtual void Rectangle(const PMRect& fRect) = 0;  // a closed part of the path of its own
  virtual void ClosePath() = 0;
  virtual void Fill() = 0;
  virtual void Stroke() = 0;
  // One stroked line, the current path left alone.
  virtual void DrawLine(const PMPoint& fFrom, const PMPoint& fTo) = 0;
  // A JPEG stretched into the rectangle; one that does not decode draws nothing.
  virtual void DrawImage(const std::string& fJPEG, const PMRect& fInto) = 0;
  // A line of text in the current colour, fSize high, starting at the point on its baseline.
  virtual void ShowText(const PMPoint& fBaselineStart, const PMString& fText, double fSize) = 0;
};

// One operation asked of a recording port: its name as the port's operation is named
// ("GSave", "SetRGBColor", ...), its numbers in argument order (a point as x, y; a rectangle as
// left, top, right, bottom; an image adds its byte count last), and the text of ShowText.
struct GraphicsCall {
  std::string mOp;
  std::vector<double> mArgs;
  PMString mText;
};

class LAYOUTRT_API RecordingGraphicsPort : public IGraphicsPort {
public:
  void GSave() override;
  void GRestore() override;
  void Translate(double fX, double fY) override;
  void Scale(double fX, double fY) override;
  void SetRGBColor(double fRed, double fGreen, double fBlue) override;
  void SetLineWidth(double fWidth) override;
  void SetMiterLimit(double fLimit) override;
  void Clip(const PMRect& fRect) override;
  void NewPath() override;
  void MoveTo(double fX, double fY) override;
  void LineTo(double fX, double fY) override;
  void Rectangle(const PMRect& fRect) override;
  void ClosePath() override;
  void Fill() override;
  void Stroke() override;
  void DrawLine(const PMPoint& fFrom, const PMPoint& fTo) override;
  void DrawImage(const std::string& fJPEG, const PMRect& fInto) override;
  void ShowText(const PMPoint& fBaselineStart, const PMString& fText, double fSize) override;

  const std::vector<GraphicsCall>& Calls() const { return mCalls; }
  std::vector<GraphicsCall> CallsNamed(const std::string& fOp) const;
  // One line a call ("SetRGBColor 1 0 0"), for messages of failed tests.
  std::string Listing() const;
  void Clear() { mCalls.clear(); }

private:
  void Add(const char* fOp, std::vector<double> fArgs, const PMString& fText = PMString());
  std::vector<GraphicsCall> mCalls;
};

class LAYOUTRT_API GraphicsUtils {
public:
  // A port drawing on the device context, whose device units the transformation starts in.
  static std::unique_ptr<IGraphicsPort> NewGdiPort(HDC fDC);
};

// A 32-bit picture in memory, filled with a brush, to draw into through a GDI port and save:
// what the program's screenshots and the drawing tests read back.
class LAYOUTRT_API OffscreenPicture {
public:
  OffscreenPicture(int32_t fWidth, int32_t fHeight, HBRUSH fFill);
  ~OffscreenPicture();
  OffscreenPicture(const OffscreenPicture&) = delete;
  OffscreenPicture& operator=(const OffscreenPicture&) = delete;
  bool IsValid() const;
  HDC DC() const;
  // Writes what was drawn as an opaque PNG; false when it could not be written.
  bool WritePNG(const std::wstring& fPath) const;

private:
  struct Parts;
  std::unique_ptr<Parts> mParts;
  int32_t mWidth, mHeight;
};
