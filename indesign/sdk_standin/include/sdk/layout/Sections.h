#pragma once
// Sections of a document's page numbering. A section starts at a page and names the pages from
// there up to the next section's page: its prefix, then its start number counted on. The first
// page always starts a section (numbered from 1 behind no prefix while the file names none
// there). A section is named by the page it starts at. The section list (19458) is on the
// document; a new section (command 19458) and a change of one (19460) are each an undo step,
// or a part of the running command sequence, and a refused one changes nothing.
#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../PMString.h"

// 19459: what the section commands give a section.
struct SectionData {
  UID mStartPage = kInvalidUID;
  int32_t mStart = 1;
  PMString mPrefix, mMarker;
  ClassID mNumberStyle = kInvalidClass;  // kInvalidClass: arabic numbers (the only style here)
  int32_t mOption = 0;
};

// 19458 on the document.
class ISectionList : public IPMUnknown {
public:
  virtual int32_t Count() = 0;             // the sections the file names
  virtual UID At(int32_t fIndex) = 0;      // the start page of the n-th, in page order
  // 1 when a section starts at the page, 0 when not, -1 for no layout page of the document.
  virtual int32_t IsSectionStart(UID fPage) = 0;
  // Its section's prefix and number ("A-3"); empty for no layout page of the document.
  virtual PMString GetPageName(UID fPage) = 0;
};

class LAYOUTRT_API SectionUtils {
public:
  // Refused (kFailure) when the page is no layout page, a section starts there already, or the
  // start number is below 1.
  [[nodiscard]] static ErrorCode NewSection(IDataBase* fDoc, const SectionData& fData);
  // The section that starts at fSection takes the data (it may move to the data's page);
  // refused when there is no such section or another section starts at the new page.
  [[nodiscard]] static ErrorCode ModifySection(IDataBase* fDoc, UID fSection, const SectionData& fData);
};
