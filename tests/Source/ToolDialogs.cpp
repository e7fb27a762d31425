#include "ToolDialogs.h"

#include "UITestKit.h"
#include "UPixtrovarMain.h"

namespace {

struct LabelSearch {
  const wchar_t* mLabel;
  HWND mFound;
};

BOOL CALLBACK FindLabel(HWND fWindow, LPARAM fSearch) {
  auto* search = reinterpret_cast<LabelSearch*>(fSearch);
  wchar_t text[256];
  GetWindowTextW(fWindow, text, 256);
  if (wcscmp(text, search->mLabel) == 0 && IsWindowVisible(fWindow)) {
    search->mFound = fWindow;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectText(HWND fWindow, LPARAM fTexts) {
  char text[1024];
  GetWindowTextA(fWindow, text, sizeof text);
  reinterpret_cast<std::string*>(fTexts)->append(text).append("\n");
  return TRUE;
}

}  // namespace

std::string ChildTexts(HWND fWindow) {
  std::string texts;
  EnumChildWindows(fWindow, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool ClickButtonLabelled(HWND fWindow, const wchar_t* fLabel) {
  LabelSearch search{fLabel, nullptr};
  EnumChildWindows(fWindow, FindLabel, reinterpret_cast<LPARAM>(&search));
  if (!search.mFound) return false;
  SendMessageW(search.mFound, BM_CLICK, 0, 0);
  return true;
}

BoxAnswerer::BoxAnswerer(const wchar_t* fButton, int32 fWithinMs)
    : mButton(fButton), mWithinMs(fWithinMs), mBoxes(new ToolBoxes), mAlive(new bool(true)) {
  Watch();
}

// The watch lives on with shared state only, so a late tick after the test touches nothing gone.
void BoxAnswerer::Watch() {
  std::shared_ptr<ToolBoxes> boxes = mBoxes;
  std::shared_ptr<bool> alive = mAlive;
  std::wstring button = mButton;
  int32 within = mWithinMs;
  UIWhenWindow(L"Message", [this, boxes, alive, button](HWND fBox) {
    if (!*alive) return;
    boxes->mCount++;
    boxes->mTexts += ChildTexts(fBox);
    // A box without that button (a plain message) is acknowledged.
    if (!ClickButtonLabelled(fBox, button.c_str())) ClickButtonLabelled(fBox, L"OK");
    Watch();
  }, within);
}

BoxAnswerer::~BoxAnswerer() { *mAlive = false; }

SettingsRun RunSettingsDialog(CPixtrovarMain* fApp, std::function<void(HWND)> fAction, const wchar_t* fAnswer) {
  SettingsRun run;
  int32 result = 0;
  BoxAnswerer answer(fAnswer, 20000);
  UIWhenOpen(CPixtrovarMain::kPrefDlog, [&](HWND fDialog) {
    fAction(fDialog);
    UICloseBox(fDialog);
  });
  fApp->GetDlogMgr().OpenDlog(0x42, CPixtrovarMain::kPrefDlog, &result, nullptr);
  run.mResult = result;
  run.mBoxes = answer.Boxes();
  return run;
}
