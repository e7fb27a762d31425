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
// Saves the test display as <build>/screenshots/<name>.png for a person to look at: the whole
// display, or only the given window, brought to the front and painted first.
bool UIScreenshot(const char* fName, HWND fWindow = nullptr);
// Dispatches messages for about that long (modeless dialogs, posted messages).
void UIPump(int fMilliseconds);
