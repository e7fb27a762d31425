// The GDI port: the graphics state is kept here and every point is mapped to device pixels as it
// is given, so the device context keeps its own mapping mode throughout. The clip is the DC's
// clip region, saved and restored with the DC beside each saved state; the DC is handed back
// with the clip it came with.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "UOS_Scoped.h"
#include "sdk/draw/Graphics.h"
#include "sdk/graphics/Links.h"

namespace {

// The part of the graphics state that the device context does not hold for the port. GSave copies
// it whole, so a field added here is saved and restored with the rest.
struct GdiState {
  double mScaleX = 1, mScaleY = 1, mX = 0, mY = 0;  // device = user * scale + offset
  COLORREF mColour = RGB(0, 0, 0);
  double mLineWidth = 1, mMiterLimit = 10;
};

BYTE Component(double fValue) { return static_cast<BYTE>(std::lround(std::min(1.0, std::max(0.0, fValue)) * 255)); }

// Path points are stored already mapped, so a Translate or Scale made after MoveTo does not move
// them. Fill and Stroke both empty the path; to fill and outline one shape it must be built twice.
class GdiPort : public IGraphicsPort {
public:
  explicit GdiPort(HDC fDC) : mDC(fDC), mFirstSave(SaveDC(fDC)) {}
  ~GdiPort() override {
    // Restoring to a numbered level also drops the levels saved after it, so GSaves left open are
    // unwound here too.
    if (mFirstSave) RestoreDC(mDC, mFirstSave);
  }
  // A copy would restore the same DC a second time.
  GdiPort(const GdiPort&) = delete;
  GdiPort& operator=(const GdiPort&) = delete;

  void GSave() override {
    mSaved.push_back(mState);
    SaveDC(mDC);
  }
  // The path is not part of the saved state and stays as it is.
  void GRestore() override {
    // Without this check an unmatched GRestore would pop the level the constructor saved, which
    // belongs to the destructor.
    if (mSaved.empty()) return;
    mState = mSaved.back();
    mSaved.pop_back();
    RestoreDC(mDC, -1);
  }
  void Translate(double fX, double fY) override {
    // The offset is in device pixels, so the move is scaled first: at scale 2 and offset 10, a
    // move of 5 gives offset 20.
    mState.mX += fX * mState.mScaleX;
    mState.mY += fY * mState.mScaleY;
  }
  void Scale(double fX, double fY) override {
    // The offset stays, so scaling is about the current user origin.
    mState.mScaleX *= fX;
    mState.mScaleY *= fY;
  }
  void SetRGBColor(double fRed, double fGreen, double fBlue) override {
    mState.mColour = RGB(Component(fRed), Component(fGreen), Component(fBlue));
  }
  void SetLineWidth(double fWidth) override { mState.mLineWidth = fWidth; }
  void SetMiterLimit(double fLimit) override { mState.mMiterLimit = fLimit; }
  void Clip(const PMRect& fRect) override {
    POINT a = Device(fRect.mLeft, fRect.mTop), b = Device(fRect.mRight, fRect.mBottom);
    // This can only narrow the clip; GRestore is what widens it again. The corners are sorted
    // because a negative scale swaps them.
    IntersectClipRect(mDC, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  }
  void NewPath() override { mPath.clear(); }
  void MoveTo(double fX, double fY) override { mPath.push_back({{Device(fX, fY)}, false}); }
  void LineTo(double fX, double fY) override {
    // After ClosePath a line starts a new figure at its own end point, not at the closed figure's
    // start.
    if (mPath.empty() || mPath.back().mClosed) return MoveTo(fX, fY);
    mPath.back().mPoints.push_back(Device(fX, fY));
  }
  void Rectangle(const PMRect& fRect) override {
    MoveTo(fRect.mLeft, fRect.mTop);
    LineTo(fRect.mRight, fRect.mTop);
    LineTo(fRect.mRight, fRect.mBottom);
    LineTo(fRect.mLeft, fRect.mBottom);
    ClosePath();
  }
  void ClosePath() override {
    // Only a flag: StrokeFigures adds the closing edge, while Polygon in Fill closes a figure
    // regardless.
    if (!mPath.empty()) mPath.back().mClosed = true;
  }
  void Fill() override;
  void Stroke() override;
  void DrawLine(const PMPoint& fFrom, const PMPoint& fTo) override;
  void DrawImage(const std::string& fJPEG, const PMRect& fInto) override;
  void ShowText(const PMPoint& fBaselineStart, const PMString& fText, double fSize) override;

private:
  struct Figure {
    std::vector<POINT> mPoints;
    bool mClosed;
  };
  // Halves round away from zero: at scale 1.5 and offset 10, x = 3 maps to 14.5 and lands on 15.
  POINT Device(double fX, double fY) const {
    return {std::lround(fX * mState.mScaleX + mState.mX), std::lround(fY * mState.mScaleY + mState.mY)};
  }
  // Follows the horizontal scale and is at least one pixel: width 1 at scale 0.25 would otherwise
  // round to 0.
  int PenWidth() const { return std::max(1, static_cast<int>(std::lround(mState.mLineWidth * std::fabs(mState.mScaleX)))); }
  void StrokeFigures(const std::vector<Figure>& fFigures);

  HDC mDC;
  int mFirstSave;  // 0 when the DC could not be saved
  GdiState mState;
  std::vector<GdiState> mSaved;
  std::vector<Figure> mPath;
};

void GdiPort::Fill() {
  CGdiObject<HBRUSH> brush(CreateSolidBrush(mState.mColour));
  // The selection is declared after the brush and so ends before it; a GDI object must not be
  // deleted while a DC has it selected.
  CSelectObject useBrush(mDC, brush.Get());
  // Polygon also outlines with the current pen, so that pen is switched off.
  CSelectObject noPen(mDC, GetStockObject(NULL_PEN));
  int oldMode = SetPolyFillMode(mDC, WINDING);
  // Figures are filled one by one, so one lying inside another does not cut a hole in it.
  for (const Figure& f : mPath)
    if (f.mPoints.size() > 2) Polygon(mDC, f.mPoints.data(), static_cast<int>(f.mPoints.size()));
  SetPolyFillMode(mDC, oldMode);
  mPath.clear();
}

// Takes its figures as an argument so that DrawLine can stroke without touching the path being
// built.
void GdiPort::StrokeFigures(const std::vector<Figure>& fFigures) {
  LOGBRUSH look = {BS_SOLID, mState.mColour, 0};
  CGdiObject<HPEN> pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, static_cast<DWORD>(PenWidth()), &look, 0, nullptr));
  CSelectObject usePen(mDC, pen.Get());
  // The leading :: reaches the Win32 function; the bare name would find this class's own member.
  FLOAT oldLimit = 0;
  ::SetMiterLimit(mDC, static_cast<FLOAT>(mState.mMiterLimit), &oldLimit);
  for (const Figure& f : fFigures) {
    std::vector<POINT> points = f.mPoints;
    // Polyline does not close a figure itself, so a rectangle's four points are sent as five.
    if (f.mClosed && points.size() > 1) points.push_back(points.front());
    if (points.size() > 1) Polyline(mDC, points.data(), static_cast<int>(points.size()));
  }
  ::SetMiterLimit(mDC, oldLimit, nullptr);
}

void GdiPort::Stroke() {
  StrokeFigures(mPath);
  mPath.clear();
}

void GdiPort::DrawLine(const PMPoint& fFrom, const PMPoint& fTo) { StrokeFigures({{{Device(fFrom.x, fFrom.y), Device(fTo.x, fTo.y)}, false}}); }

void GdiPort::DrawImage(const std::string& fJPEG, const PMRect& fInto) {
  int32_t w = 0, h = 0;
  std::string pixels;
  if (!ImageUtils::DecodeJPEG(fJPEG, w, h, pixels)) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel the rows meet the DIB's four-byte alignment without padding.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The size is the difference of the mapped corners, so the image's edges round to the same
  // pixels as a Clip or Rectangle with the same bounds.
  POINT from = Device(fInto.mLeft, fInto.mTop), to = Device(fInto.mRight, fInto.mBottom);
  int oldMode = SetStretchBltMode(mDC, HALFTONE);
  StretchDIBits(mDC, from.x, from.y, to.x - from.x, to.y - from.y, 0, 0, w, h, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(mDC, oldMode);
}

void GdiPort::ShowText(const PMPoint& fBaselineStart, const PMString& fText, double fSize) {
  // The negative height passed below asks for the em height rather than the cell height: size 10
  // at vertical scale 1.5 gives 15 pixels.
  int height = std::max(1, static_cast<int>(std::lround(fSize * std::fabs(mState.mScaleY))));
  CGdiObject<HFONT> font(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
  CSelectObject useFont(mDC, font.Get());
  // The default alignment would take the point as the top of the text, not its baseline.
  UINT oldAlign = SetTextAlign(mDC, TA_BASELINE | TA_LEFT);
  COLORREF oldColour = SetTextColor(mDC, mState.mColour);
  int oldMode = SetBkMode(mDC, TRANSPARENT);
  POINT at = Device(fBaselineStart.x, fBaselineStart.y);
  TextOutW(mDC, at.x, at.y, fText.GrabUTF16Buffer(), fText.CharCount());
  SetBkMode(mDC, oldMode);
  SetTextColor(mDC, oldColour);
  SetTextAlign(mDC, oldAlign);
}

}  // namespace

// The port does not own the DC, and its destructor still uses it, so it must be destroyed before
// the DC is released.
std::unique_ptr<IGraphicsPort> GraphicsUtils::NewGdiPort(HDC fDC) { return std::unique_ptr<IGraphicsPort>(new GdiPort(fDC)); }

// Member order matters. CreateDIBSection writes bits while bitmap is being initialised, so bits
// must come first or its own initialiser would clear the pointer; use comes last so that it is
// destroyed before the DC and the bitmap.
struct OffscreenPicture::Parts {
  Parts(HDC fScreen, const BITMAPINFO& fInfo)
      : bitmap(CreateDIBSection(fScreen, &fInfo, DIB_RGB_COLORS, &bits, nullptr, 0)), dc(fScreen), use(dc.Get(), bitmap.Get()) {}
  void* bits = nullptr;
  CGdiObject<HBITMAP> bitmap;
  CMemoryDC dc;
  CSelectObject use;
};

OffscreenPicture::OffscreenPicture(int32_t fWidth, int32_t fHeight, HBRUSH fFill) : mWidth(fWidth), mHeight(fHeight) {
  BITMAPINFO info = {};
  // The negative height puts the top row first in memory, the order in which WritePNG copies the
  // rows.
  info.bmiHeader = {sizeof info.bmiHeader, fWidth, -fHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  CWindowDC screen(nullptr);
  mParts.reset(new Parts(screen.Get(), info));
  RECT all = {0, 0, fWidth, fHeight};
  if (IsValid()) FillRect(DC(), &all, fFill);
}

OffscreenPicture::~OffscreenPicture() = default;

bool OffscreenPicture::IsValid() const { return mParts->bitmap.Get() && mParts->dc.Get(); }

HDC OffscreenPicture::DC() const { return mParts->dc.Get(); }

bool OffscreenPicture::WritePNG(const std::wstring& fPath) const {
  if (!IsValid()) return false;
  // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();
  // A copy, so that setting alpha leaves the bitmap itself unchanged. A 100 by 50 picture takes
  // 20000 bytes.
  std::string pixels(static_cast<const char*>(mParts->bits), static_cast<size_t>(mWidth) * 4 * static_cast<size_t>(mHeight));
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = static_cast<char>(0xFF);  // GDI leaves alpha 0
  return ImageUtils::WritePNG(fPath, mWidth, mHeight, pixels);
}
