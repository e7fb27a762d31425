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

}  // namespace

std::string ChildTexts(HWND fWindow) { return UIChildTexts(fWindow); }

bool ClickButtonLabelled(HWND fWindow, const wchar_t* fLabel) {
  LabelSearch search{fLabel, nullptr};
  EnumChildWindows(fWindow, FindLabel, reinterpret_cast<LPARAM>(&search));
  if (!search.mFound) return false;
  SendMessageW(search.mFound, BM_CLICK, 0, 0);
  return true;
}

BoxAnswerer::BoxAnswerer(const wchar_t* fButton, int32 fWithinMs)
    : mButton(fButton), mWithinMs(fWithinMs) {
  Watch();
}

// Each answer plans the next; the one still waiting goes with the answerer, so it never fails a
// later test for a box that did not come.
void BoxAnswerer::Watch() {
  mPlan = UIWhenWindow(L"Message", [this](HWND fBox) {
    mBoxes.mCount++;
    mBoxes.mTexts += ChildTexts(fBox);
    // A box without that button (a plain message) is acknowledged.
    if (!ClickButtonLabelled(fBox, mButton.c_str())) ClickButtonLabelled(fBox, L"OK");
    Watch();
  }, mWithinMs);
}

BoxAnswerer::~BoxAnswerer() { UIForgetPlan(mPlan); }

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
