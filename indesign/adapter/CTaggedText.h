#pragma once
#include "BridgeDocument.h"
// CTaggedText: the bridge to the program's tagged-text filters for one adapter operation, and
// the plug-in's conventions on top of them. An import completes the text's header, puts the
// paragraph style at the insert position in place of "<ParaStyleCur:>", and in UTF-16 mode
// guards the text with a check marker that must come back at the end of the imported story;
// a filter that loses it answers 29043. The parsers find the plug-in's hidden-link markers
//   "ZORB3_B(" P1 "," P2 "," P3 ")" linked text "ZORB_E"
// and anchored-box markers
//   "ANCHBOX_1(" type "," width "," height "," path "," options "," mode ")" ... "BOXEND"
// in plain text. Made on the caller's stack; the providers it acquires go with it.
#include <string>
#include <vector>


class ITaggedTextImport;
class ITaggedTextExport;

struct TaggedTextMarker {
  std::wstring mParam1, mParam2, mParam3, mLinkedText;  // hidden links
  int32 mMarkerStart = 0;
  int32 mMarkerEnd = 0;  // just past the closing keyword
  int32 mTextStart = 0;  // hidden links: just past ")"
  int16 mIsPicture = 0;  // boxes from here on
  double mHeight = 0, mWidth = 0;  // points
  std::wstring mPath;
  int32 mFitOption = 0;
  int32 mAlignMode = 0;  // 0: aligned with its line
  int32 mEmbed = 0;
};

class CTaggedText {
public:
  enum { kFilterFailed = 29043 };
  CTaggedText() = default;
  virtual ~CTaggedText();
  CTaggedText(const CTaggedText&) = delete;
  CTaggedText& operator=(const CTaggedText&) = delete;

  // The range [fStart, fStart + fCount + 1) of the frame's story, or its text when fStart is
  // -1, as tagged text. 0, or 1 when no story, provider or stream could be had or the provider
  // declined.
  int ExportRange(const UIDRef& fFrame, std::wstring& fOut, int32 fStart, int32 fCount, bool fUTF16);
  // Imports the text into the frame's story at the position (1 when the frame has none). The
  // text is changed in place (header, tags, marker). 0; 1 when a provider was missing, the
  // import made no story or the paragraph match had nothing before the position; 29043 when
  // the filter failed; else the failing edit's code. One step, rolled back on failure.
  int ImportIntoFrameStory(const UIDRef& fFrame, std::wstring& fText, int32 fPosition, bool fParaMatch, bool fUTF16);
  int ImportAt(const UIDRef& fStory, const UIDRef& fFrame, std::wstring& fText, int32 fPosition, bool fParaMatch,
               bool fUTF16);
  // Each parse replaces the list; a malformed marker ends the scan.
  const std::vector<TaggedTextMarker>& ParseLinkMarkers(const std::wstring& fText);
  const std::vector<TaggedTextMarker>& ParseBoxMarkers(const std::wstring& fText);
  [[nodiscard]] static ErrorCode DeleteStory(const UIDRef& fStory);

  // The text conventions an import applies, in this order.
  static void CompleteShortHeader(std::wstring& fText, const std::wstring& fTag, const std::wstring& fLineEnd);
  static void PrepareHeader(std::wstring& fText, bool fUTF16);
  static void ResolveCurrentParaStyle(std::wstring& fText, const UIDRef& fStory, int32 fPosition);

private:
  int Transfer(IDataBase* fTarget, const UIDRef& fStory, UID fCreated, int32 fPosition, bool fParaMatch, bool fUTF16);

  ITaggedTextImport* mImport = nullptr;
  ITaggedTextExport* mExport = nullptr;
  std::vector<TaggedTextMarker> mMarkers;
};
