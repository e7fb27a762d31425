#pragma once
// Inside the runtime: a story's text as its element holds it, and its composition with the
// fixed metrics.
#include <string>
#include <vector>

#include <mxml.h>

#include "LayoutDocument.h"

namespace rt {

struct StoryThread {
  std::string mDict, mKey;
  int32_t mStart, mLength;  // its return included
};

struct StoryText {
  std::wstring mText;      // every thread, each ended by its return
  std::vector<UID> mStyle;  // the paragraph style of each character of the primary thread
  int32_t mPrimary = 0;    // the primary thread's length, its final return included
  std::vector<StoryThread> mThreads;
};

StoryText ReadStory(mxml_node_t* fStory);
// The story's text contents in thread order.
std::vector<mxml_node_t*> StoryContents(LayoutDoc* fDoc, UID fStory);

struct ComposedLine {
  int32_t mStart, mEnd;  // [start, end) of the primary thread
  UID mFrame;
  int32_t mColumn;
  double mTop, mLeft;    // spread coordinates of the line's top-left corner
};

struct Composition {
  std::vector<ComposedLine> mLines;  // the lines the frames hold, in story order
  int32_t mOverset = -1;             // the first index no frame holds; -1 when all fits
};

Composition Compose(LayoutDoc* fDoc, UID fStory);

}  // namespace rt
