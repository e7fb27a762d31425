// Screenshots and the message pump, apart from the rest of the UI kit: they report nothing through
// GoogleTest, so the main job's assistant takes them without the test kit.
#include "UIShot.h"

#include <wincodec.h>

#include <string>

#include "UOS_Scoped.h"

// At least one pass runs even for zero or a negative time, so messages already queued are
// dispatched. The time left is an unsigned difference read as signed, which carries it over the
// wrap of GetTickCount: with end at 5 and the clock still at 0xFFFFFFF0 the difference is 21, so
// the loop goes on.
void UIPump(int fMilliseconds) {
  DWORD end = GetTickCount() + static_cast<DWORD>(fMilliseconds);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Gives up the processor between polls. The wait can overrun by this pause and by whatever
    // time the handlers take.
    Sleep(5);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

namespace {

// A copy of the screen's area as a bitmap the caller owns; null when it cannot be made.
HBITMAP CaptureScreen(const RECT& fArea) {
  int w = fArea.right - fArea.left, h = fArea.bottom - fArea.top;
  CWindowDC screen(nullptr);
  // Made from the screen's context, not the memory one: a fresh memory context holds a one-pixel
  // monochrome bitmap, and a bitmap compatible with it would have no colours.
  CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), w, h));
  CMemoryDC mem(screen.Get());
  if (!bitmap.Get() || !mem.Get()) return nullptr;
  {
    // The inner block ends the selection before the bitmap is handed out, since GDI cannot select
    // a bitmap into a second context while it is still in this one.
    CSelectObject selected(mem.Get(), bitmap.Get());
    BitBlt(mem.Get(), 0, 0, w, h, screen.Get(), fArea.left, fArea.top, SRCCOPY);
  }
  return bitmap.Detach();
}

// The chain stops at the first call that fails, and its order is WIC's: the stream before the
// encoder, the frame initialised before its size and format, the frame committed before the
// encoder. COM must already be initialised on the calling thread.
bool WritePng(HBITMAP fBitmap, int fWidth, int fHeight, const std::wstring& fPath) {
  CCom<IWICImagingFactory> factory;
  CCom<IWICBitmap> source;
  CCom<IWICStream> stream;
  CCom<IWICBitmapEncoder> encoder;
  CCom<IWICBitmapFrameEncode> frame;
  // A local copy, because SetPixelFormat writes back the format the encoder will really use.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
         SUCCEEDED(factory->CreateBitmapFromHBITMAP(fBitmap, nullptr, WICBitmapIgnoreAlpha, &source)) &&
         SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(fPath.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(fWidth), static_cast<UINT>(fHeight))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) && SUCCEEDED(frame->WriteSource(source.Get(), nullptr)) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

std::wstring ShotPath(const char* fName) {
  std::wstring dir = L"" ZFK_TEST_SHOT_DIR;
  // Makes only the last folder of the path, so its parent must exist. The call fails when the
  // folder is already there, which does no harm.
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring path = dir + L"\\";
  // Widens byte by byte without a code page, so only ASCII names come out unchanged.
  for (const char* c = fName; *c; ++c) path.push_back(static_cast<wchar_t>(*c));
  return path + L".png";
}

}  // namespace

bool UIScreenshot(const char* fName, HWND fWindow) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (fWindow) {
    // In front of whatever else is on the display, painted, and only its own area.
    SetWindowPos(fWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(fWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UIPump(200);
    // Read after the pump, since a handler run there may have moved or resized the window.
    GetWindowRect(fWindow, &area);
  }
  int w = area.right - area.left, h = area.bottom - area.top;
  // The pixels are taken while the window is still topmost; only then does it go back among the
  // others.
  CGdiObject<HBITMAP> bitmap(CaptureScreen(area));
  if (fWindow) SetWindowPos(fWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return bitmap.Get() && WritePng(bitmap.Get(), w, h, ShotPath(fName));
}

UIShot UITakeShot(HWND fWindow) {
  UIShot shot;
  RECT area = {};
  if (!GetWindowRect(fWindow, &area)) return shot;
  shot.mWidth = area.right - area.left;
  shot.mHeight = area.bottom - area.top;
  // The size is set even when no bitmap could be made, so callers must test mBitmap, not the
  // width. The deleter is needed because the pointer's type is void.
  if (HBITMAP bitmap = CaptureScreen(area)) shot.mBitmap.reset(bitmap, [](void* fBitmap) { DeleteObject(static_cast<HBITMAP>(fBitmap)); });
  return shot;
}

// Needs no window any more: the shot holds its own pixels, so it can be saved after the window has
// closed.
bool UISaveShot(const UIShot& fShot, const char* fName) {
  return fShot.mBitmap && WritePng(static_cast<HBITMAP>(fShot.mBitmap.get()), fShot.mWidth, fShot.mHeight, ShotPath(fName));
}
