// Sections: <section page start prefix marker option> in the document's <sections>, named by
// the page they start at. A change snapshots the document root for its undo step (the
// <sections> element has no UID of its own to be kept by).
#include "sdk/layout/Sections.h"

#include <string>
#include <vector>

#include "core/XmlElements.h"
#include "doc/DocumentText.h"
#include "doc/LayoutDocument.h"
#include "text/TextStory.h"
#include "core/ObjectModel.h"

namespace rt {
namespace {

// Keeps a document's sections and works out page names from them. Sections finds the usable
// section elements and sorts them by page, and the list boss and SectionUtils read through it on
// each call, so nothing is cached and page changes show at once. A section has no UID of its own:
// the UID of its start page names it everywhere, which is why two sections may not start on one
// page. NewSection and ModifySection check their data, snapshot the root, and then write.
mxml_node_t* Root(LayoutDoc* fDoc) { return fDoc->NodeOf(kDocumentRootUID); }

// Document order: spread by spread, pages within each. This order defines the page indexes used
// below; master pages have none.
std::vector<mxml_node_t*> LayoutPages(LayoutDoc* fDoc) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* s : Elements(Child(Root(fDoc), "spreads"), "spread"))
    for (mxml_node_t* p : Elements(s, "page")) out.push_back(p);
  return out;
}

int32_t IndexOfPage(LayoutDoc* fDoc, UID fPage) {
  std::vector<mxml_node_t*> pages = LayoutPages(fDoc);
  for (size_t i = 0; i < pages.size(); ++i)
    if (fDoc->UIDOf(pages[i]) == fPage) return static_cast<int32_t>(i);
  return -1;
}

// The file's sections whose page is still a layout page, in page order.
std::vector<mxml_node_t*> Sections(LayoutDoc* fDoc) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* s : Elements(Child(Root(fDoc), "sections"), "section")) {
    int32_t at = IndexOfPage(fDoc, AttrUID(s, "page"));
    // A section whose page is gone is passed over but stays in the file.
    if (at < 0) continue;
    size_t i = 0;
    while (i < out.size() && IndexOfPage(fDoc, AttrUID(out[i], "page")) < at) ++i;
    // Inserted before the first section that does not start earlier: sections at page indexes 4, 0
    // and 2 come out as 0, 2, 4.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), s);
  }
  return out;
}

mxml_node_t* SectionAt(LayoutDoc* fDoc, UID fPage) {
  for (mxml_node_t* s : Sections(fDoc))
    if (AttrUID(s, "page") == fPage) return s;
  return nullptr;
}

void Write(mxml_node_t* fSection, const SectionData& fData) {
  mxmlElementSetAttr(fSection, "page", std::to_string(fData.mStartPage).c_str());
  mxmlElementSetAttr(fSection, "start", std::to_string(fData.mStart).c_str());
  mxmlElementSetAttr(fSection, "prefix", ToDocumentText(fData.mPrefix.Text()).c_str());
  mxmlElementSetAttr(fSection, "marker", ToDocumentText(fData.mMarker.Text()).c_str());
  mxmlElementSetAttr(fSection, "option", std::to_string(fData.mOption).c_str());
}

class SectionListImpl : public NodeImpl<ISectionList> {
public:
  using NodeImpl::NodeImpl;
  // Counts written sections only. A first page without one still starts a section for
  // IsSectionStart but is not counted here.
  int32_t Count() override { return static_cast<int32_t>(Sections(Doc()).size()); }
  UID At(int32_t fIndex) override {
    std::vector<mxml_node_t*> all = Sections(Doc());
    return fIndex >= 0 && fIndex < static_cast<int32_t>(all.size()) ? AttrUID(all[static_cast<size_t>(fIndex)], "page") : kInvalidUID;
  }
  // Three answers: 1 for a start, 0 for another layout page, -1 for a UID that is not a layout
  // page.
  int32_t IsSectionStart(UID fPage) override {
    int32_t at = IndexOfPage(Doc(), fPage);
    if (at < 0) return -1;
    return at == 0 || SectionAt(Doc(), fPage) ? 1 : 0;
  }
  PMString GetPageName(UID fPage) override {
    int32_t at = IndexOfPage(Doc(), fPage);
    if (at < 0) return PMString();
    // Pages before the first written section count from 1 without a prefix, so page index 2 is
    // then named 3.
    int32_t first = 0, start = 1;
    std::string prefix;
    for (mxml_node_t* s : Sections(Doc())) {
      int32_t from = IndexOfPage(Doc(), AttrUID(s, "page"));
      // Relies on the page order of Sections: the last section passed before this point is the one
      // the page belongs to.
      if (from > at) break;
      first = from;
      start = static_cast<int32_t>(AttrNumber(s, "start"));
      prefix = AttrText(s, "prefix");
    }
    // With a section at page index 4, start 10 and prefix "A-", page index 6 gives 10 + 6 - 4,
    // that is "A-12".
    return PMString(FromUTF8(prefix + std::to_string(start + at - first)));
  }
};

bool Acceptable(LayoutDoc* fDoc, const SectionData& fData) { return fData.mStart >= 1 && IndexOfPage(fDoc, fData.mStartPage) >= 0; }

}  // namespace

void RegisterSectionClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<SectionListImpl>(hostlayoutimpl::kSectionList.Get()));
  r.AddPair(hostlayoutclass::kDocument, hostdociid::kSectionList, hostlayoutimpl::kSectionList);
}

}  // namespace rt

using namespace rt;

ErrorCode SectionUtils::NewSection(IDataBase* fDoc, const SectionData& fData) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d || !Acceptable(d, fData) || SectionAt(d, fData.mStartPage)) return kFailure;
  ChangeStep step(fDoc, "New section");
  // The snapshot comes before the sections element may be created, so that undo covers this too.
  d->WillChange(Root(d));
  mxml_node_t* list = Child(Root(d), "sections");
  if (!list) list = mxmlNewElement(Root(d), "sections");
  Write(mxmlNewElement(list, "section"), fData);
  return kSuccess;
}

ErrorCode SectionUtils::ModifySection(IDataBase* fDoc, UID fSection, const SectionData& fData) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* section = d ? SectionAt(d, fSection) : nullptr;
  mxml_node_t* there = section && Acceptable(d, fData) ? SectionAt(d, fData.mStartPage) : nullptr;
  // The new start page may be the section's own or one without a section. After a move to another
  // page the section answers to that page's UID.
  if (!section || !Acceptable(d, fData) || (there && there != section)) return kFailure;
  ChangeStep step(fDoc, "Section options");
  d->WillChange(Root(d));
  Write(section, fData);
  return kSuccess;
}
