#pragma once
// The tool's dialogs in tests: opening the settings dialog the way the main dialog does, and
// answering the message boxes the dialogs show while their own modal loops run.
#include <windows.h>

#include <functional>
#include <string>

#include "UITestKit.h"
#include "UZFKTypes.h"

class CPixtrovarMain;

// What the message boxes shown meanwhile said, and how many came.
struct ToolBoxes {
  int32 mCount = 0;
  std::string mTexts;  // each box's text followed by a line end
};

// Answers every message box ("Message") that comes while the watch lives with the button of that
// label (or OK when it has none); the boxes' texts are collected. A box must come within the
// time of the one before (or of the start); the watch still waiting is dropped with it.
class BoxAnswerer {
public:
  explicit BoxAnswerer(const wchar_t* fButton, int32 fWithinMs = 1500);
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  const ToolBoxes& Boxes() const { return mBoxes; }

private:
  void Watch();
  std::wstring mButton;
  int32 mWithinMs;
  ToolBoxes mBoxes;
  UIPlan mPlan = 0;
};

// The texts of a window's children, each followed by a line end.
std::string ChildTexts(HWND fWindow);
// Clicks the child button with that label; false when there is none.
bool ClickButtonLabelled(HWND fWindow, const wchar_t* fLabel);

// Opens the settings dialog modally with a result variable preset to 0, runs the action once it
// is shown and answers the save question (if one comes) with the button of that label.
struct SettingsRun {
  int32 mResult = -1;
  ToolBoxes mBoxes;
};
SettingsRun RunSettingsDialog(CPixtrovarMain* fApp, std::function<void(HWND)> fAction, const wchar_t* fAnswer = L"Yes");
