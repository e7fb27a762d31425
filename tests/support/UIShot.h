#pragma once
// A window's area of the display as it stands, neither brought forward nor painted first: a shot
// of another program's window, which may close at any moment. Saved as UIScreenshot saves
// (UITestKit.h), to <build>/screenshots/<name>.png.
#include <windows.h>

#include <memory>

struct UIShot {
  std::shared_ptr<void> mBitmap;  // the HBITMAP, deleted with the last copy; empty when none was taken
  int mWidth = 0, mHeight = 0;
};

UIShot UITakeShot(HWND fWindow);
bool UISaveShot(const UIShot& fShot, const char* fName);
