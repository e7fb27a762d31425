#pragma once
// Text adornments: what a plug-in draws over a composed run of text. Before drawing a line, the
// program asks the owned item of each plug-in object on it to add its adornment classes to the
// line's run (each once, with a draw priority); then it makes one adornment of each class and
// calls Draw, lowest priority first, with the port the view draws on.
#include <string>
#include <utility>

#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../draw/Graphics.h"
#include "TextMetrics.h"

struct WaxLine;

// A composed run: the characters [mStart, mStart + mSpan) of the story, all of one line, in
// the coordinates of the line's frame. The program's runs have no glyph matrices.
struct WaxRun {
  IDataBase* mDoc = nullptr;
  UID mStory = kInvalidUID;
  int32_t mStart = 0, mSpan = 0;
  double mTop = 0, mBottom = 0;  // its line segment
  std::wstring mText;            // its characters
  K2Vector<std::pair<ClassID, int32_t>> mAdornments;  // the classes to draw, with their 16.16 priorities

  // Where character fOffset of the run ends, from the line's start.
  double CharacterEnd(int32_t fOffset) const { return textmetrics::Width(mText, 0, fOffset + 1); }
  void AddAdornment(ClassID fClass, int32_t fPriority) {
    for (const auto& a : mAdornments)
      if (a.first == fClass) return;
    mAdornments.push_back({fClass, fPriority});
  }
};

// 0x25B.
class ITextAdornment : public IPMUnknown {
public:
  virtual int32_t GetDrawPriority() = 0;  // 16.16 fixed point
  virtual void Draw(IGraphicsPort& fPort, const WaxLine& fLine, const WaxRun& fRun) = 0;
};
