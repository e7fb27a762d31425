#pragma once
// The composer's fixed metrics, so that every line break, overset and fitted height can be
// worked out by hand: every character advances half an em (but hidden text's anchor, which
// takes no room), every line takes 1.2 em, lines break after the last space that fits (a
// longer word is cut at the column edge), and each frame column is a parcel of the frame's
// width divided by its column count, without gutter or inset.
#include <cstdint>
#include <string>

namespace textmetrics {
constexpr double kPointSize = 12.0;                // one em
constexpr double kAdvance = 0.5 * kPointSize;      // every other character, inline objects included
constexpr double kLeading = 1.2 * kPointSize;      // a line that follows another in a column
constexpr double kFirstLine = 1.0 * kPointSize;    // a line that opens a column
constexpr double kTolerance = 1e-8;
constexpr wchar_t kRoomlessCharacter = 0xFEFF;     // hidden text's anchor

constexpr double AdvanceOf(wchar_t fCharacter) { return fCharacter == kRoomlessCharacter ? 0 : kAdvance; }
// How far the characters [fFrom, fTo) of the text reach.
inline double Width(const std::wstring& fText, int32_t fFrom, int32_t fTo) {
  double width = 0;
  for (int32_t i = fFrom; i < fTo && i < static_cast<int32_t>(fText.size()); ++i) width += AdvanceOf(fText[static_cast<size_t>(i)]);
  return width;
}
}  // namespace textmetrics
