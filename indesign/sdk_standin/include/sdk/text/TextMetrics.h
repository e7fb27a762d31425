#pragma once
// The composer's fixed metrics, so that every line break, overset and fitted height can be
// worked out by hand: every character advances half an em, every line takes 1.2 em, lines
// break after the last space that fits (a longer word is cut at the column edge), and each
// frame column is a parcel of the frame's width divided by its column count, without gutter
// or inset.
namespace textmetrics {
constexpr double kPointSize = 12.0;                // one em
constexpr double kAdvance = 0.5 * kPointSize;      // every character, inline objects included
constexpr double kLeading = 1.2 * kPointSize;      // a line that follows another in a column
constexpr double kFirstLine = 1.0 * kPointSize;    // a line that opens a column
constexpr double kTolerance = 1e-8;
}  // namespace textmetrics
