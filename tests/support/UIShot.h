#pragma once
// A window's area of the display as it stands, neither brought forward nor painted first: a shot
// of another program's window, which may close at any moment. Saved as UIScreenshot saves
// (UITestKit.h), to <build>/screenshots/<name>.png.
#include <windows.h>

class UIShot {
public:
  explicit UIShot(HWND fWindow);
  ~UIShot();
  UIShot(const UIShot&) = delete;
  UIShot& operator=(const UIShot&) = delete;
  bool Save(const char* fName) const;

private:
  HBITMAP mBitmap = nullptr;
  int mWidth = 0, mHeight = 0;
};
