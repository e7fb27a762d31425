#pragma once
// The tool's dialogs in tests: opening the settings dialog the way the main dialog does, and
// answering the message boxes the dialogs show while their own modal loops run.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "UZFKTypes.h"

class CPixtrovarMain;

// What the message boxes shown meanwhile said, and how many came.
struct ToolBoxes {
  int32 mCount = 0;
  std::string mTexts;  // each box's text followed by a line end
};

// Answers every message box ("Message") that comes within the time with the button of that
// label (or OK when it has none), while the watch lives; the boxes' texts are collected.
class BoxAnswerer {
public:
  explicit BoxAnswerer(const wchar_t* fButton, int32 fWithinMs = 1500);
  ~BoxAnswerer();
  const ToolBoxes& Boxes() const { return *mBoxes; }

private:
  void Watch();
  std::wstring mButton;
  int32 mWithinMs;
  std::shared_ptr<ToolBoxes> mBoxes;
  std::shared_ptr<bool> mAlive;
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
