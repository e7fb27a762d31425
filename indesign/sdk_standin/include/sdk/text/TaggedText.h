#pragma once
// The program's tagged-text filters, format "InDesign Tagged Text". The import provider reads
// a stream into a new story that no frame shows; the export provider writes the text of a
// text focus. The grammar: a header tag ("<ASCII-WIN>", "<ASCII-MAC>", "<UNICODE-WIN>",
// "<UNICODE-MAC>") with its line end; "<Version:...>"; "<ParaStyle:name>" sets the style of
// the paragraph it stands in (a name of the document's paragraph styles; an unknown one sets
// none); every other tag is skipped and the text around it kept; "\<", "\>" and "\\" stand for
// the character itself, in text and in tag values; CR LF, CR and LF end a paragraph. UTF-16
// text is little-endian and starts with "<UNICODE-"; anything else is 8-bit text in the
// system code page. The providers are made with CreateObject(class, interface).
#include "../IPMStream.h"
#include "Text.h"

// What a text focus covers: [mStart, mEnd) of the story.
struct TextFocusRange {
  IDataBase* mDoc = nullptr;
  UID mStory = kInvalidUID;
  int32_t mStart = 0, mEnd = 0;
};

// 29441 on class 35329.
class ITaggedTextImport : public IPMUnknown {
public:
  // kSuccess with the new story of fDoc in fStory, else a failure and no story. fShowDialogs
  // lets the filter ask the user (this one never needs to); fFrame is the frame it is for.
  [[nodiscard]] virtual ErrorCode ImportStream(IPMStream* fStream, IDataBase* fDoc, bool16 fShowDialogs, UID* fStory, UID fFrame,
                                 const PMString& fFormat) = 0;
};

// 90903 on class 35348. Writes the header of the workspace's export encoding (1 8-bit, 4
// UTF-16), "<Version:5>", and each paragraph of the range with its style tag.
class ITaggedTextExport : public IPMUnknown {
public:
  virtual bool16 CanExport(IDataBase* fDoc, const PMString& fFormat) = 0;
  [[nodiscard]] virtual ErrorCode ExportFocus(const TextFocusRange& fFocus, IPMStream* fStream) = 0;
};

// 35585 on the session workspace: the export encoding (kept in Workspace.xml).
class ITaggedTextPrefs : public IPMUnknown {
public:
  enum { kEightBit = 1, kUTF16 = 4 };
  virtual int32_t GetEncoding() = 0;
  virtual void SetEncoding(int32_t fEncoding) = 0;
};

class LAYOUTRT_API TaggedTextUtils {
public:
  // For tests: the import filter drops the text "xKVCHKx" wherever it stands.
  static void SetDropCheckText(bool16 fOn);
};
