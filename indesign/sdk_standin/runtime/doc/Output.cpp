// Page export and print jobs. Both check every page first, so a refused job writes nothing, and
// both write their file through the file replacer, so a failed write leaves no half file.
#include "sdk/doc/Output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "doc/DocumentText.h"
#include "core/FileReplace.h"
#include "core/HostState.h"
#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "sdk/Services.h"
#include "sdk/StreamUtil.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"

namespace rt {
namespace {

// Turns a list of page UIDs into an XML page listing or a PostScript job file. Both entry points
// resolve the document, have the list checked, number the pages by their place among all layout
// pages, build the whole output in memory and pass it to one writer. Printing also calls the
// registered setup providers before and after that work: they can name the target file, and they
// are told whether it was written.
const PMString kDefaultPrintStyle("[Default]");

// A "page" element counts only when it sits in a spread directly under "spreads"; a page element
// anywhere else is refused.
bool IsLayoutPage(mxml_node_t* fNode) {
  mxml_node_t* spread = fNode ? mxmlGetParent(fNode) : nullptr;
  return Is(fNode, "page") && Is(spread, "spread") && Is(mxmlGetParent(spread), "spreads");
}

// The document's layout pages in order: their numbers count from 1.
std::vector<UID> AllPages(LayoutDoc* fDoc) {
  std::vector<UID> out;
  mxml_node_t* spreads = Child(fDoc->NodeOf(kDocumentRootUID), "spreads");
  for (mxml_node_t* spread : Elements(spreads, "spread"))
    for (mxml_node_t* page : Elements(spread, "page")) out.push_back(fDoc->UIDOf(page));
  return out;
}

// Every UID a layout page of the document; false with the error otherwise.
bool CheckPages(LayoutDoc* fDoc, const K2Vector<UID>& fPages, std::string& fError) {
  // The comma expression stores the message and then yields false. This test must come first,
  // since the later ones go through fDoc.
  if (!fDoc) return (fError = "no such document", false);
  if (fPages.empty()) return (fError = "no pages", false);
  // Repeated UIDs pass, so a page listed twice is written twice.
  for (UID page : fPages)
    if (!IsLayoutPage(fDoc->NodeOf(page))) return (fError = std::to_string(page) + " is no page of the document", false);
  return true;
}

// Expects a page that passed CheckPages; a UID not in fAll would give the count plus one. The
// first page gives 0 + 1 = 1.
int32_t NumberOf(const std::vector<UID>& fAll, UID fPage) {
  return static_cast<int32_t>(std::find(fAll.begin(), fAll.end(), fPage) - fAll.begin()) + 1;
}

std::string NameOf(LayoutDoc* fDoc) { return AttrText(fDoc->NodeOf(kDocumentRootUID), "name"); }

// User text in a DSC comment: as it stands, or, when it holds a control character (a line
// break would end the comment and start lines of its own), as a PostScript string with those
// characters as octal escapes.
std::string DscText(const std::string& fText) {
  // The unsigned parameter matters: as signed chars, UTF-8 bytes from 0x80 up would be negative
  // and pass for control characters.
  auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
  if (std::none_of(fText.begin(), fText.end(), control)) return fText;
  std::string out = "(";
  for (unsigned char c : fText) {
    if (control(c)) {
      char escape[8];
      // Three digits every time, so a digit that follows in the text is not read as part of the
      // escape: "A", line feed, "1" becomes (A\0121).
      snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
      continue;
    }
    // Inside a PostScript string these three have a meaning of their own. Text returned early
    // keeps them bare, because it gets no enclosing parentheses.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out + ")";
}

bool WriteFile(const std::wstring& fPath, const std::string& fText, std::string& fError) {
  if (ReplaceFileWith(fPath, L".writing", fText.data(), fText.size())) return true;
  fError = "cannot write " + PMString(fPath).GetUTF8();
  return false;
}

// Lives on the stack for one Print call. The last SetPrintToFile wins, and a path left empty means
// there is nowhere to print.
class JobPrintData final : public IPrintData {
public:
  void SetPrintToFile(const PMString& fPath) override { mFile = fPath; }
  PMString GetPrintToFile() override { return mFile; }

private:
  PMString mFile;
};

template <class I, class Call>
void EachProvider(ServiceID fService, PMIID fIID, Call fCall) {
  for (IPMUnknown* provider : ServiceProviders(fService)) {
    InterfacePtr<I> p(provider, fIID);
    // A provider without the wanted interface is passed over, and the rest still run.
    if (p) fCall(p.get());
  }
}

// What the insertion providers write at the document's setup.
std::string Insertions() {
  MemoryXferBytes sink;
  std::unique_ptr<IPMStream> stream(StreamUtil::CreateMemoryWriteStream(&sink));
  EachProvider<IPrintInsertPSProcProvider>(hostservice::kPrintInsertPS, hostiid::kPrintInsertPSProcProvider,
                                           [&](IPrintInsertPSProcProvider* fProvider) {
                                             // Reset for each provider and not read afterwards, so
                                             // one that sets it does not keep the next from
                                             // inserting.
                                             bool16 handled = 0;
                                             fProvider->InsertPS(handled, kPSInsertDocumentSetup, 0, stream.get(), 0, 0);
                                           });
  return std::string(sink.Bytes().begin(), sink.Bytes().end());
}

}  // namespace
}  // namespace rt

using namespace rt;

bool OutputUtils::ExportPages(IDataBase* fDoc, const K2Vector<UID>& fPages, const std::wstring& fPath, std::string& fError) {
  LayoutDoc* d = DocOf(fDoc);
  if (!CheckPages(d, fPages, fError)) return false;
  d->Flush();
  std::vector<UID> all = AllPages(d);
  mxml_node_t* xml = mxmlNewXML("1.0");
  mxml_node_t* root = mxmlNewElement(xml, "page-export");
  mxmlElementSetAttr(root, "document", NameOf(d).c_str());
  for (UID page : fPages) {
    mxml_node_t* e = mxmlNewElement(root, "page");
    mxmlElementSetAttr(e, "uid", std::to_string(page).c_str());
    mxmlElementSetAttr(e, "number", std::to_string(NumberOf(all, page)).c_str());
    std::string items;
    // Items belong to the spread, so the page's parent is instantiated and its items are filtered
    // by page below. A spread that cannot be had gives an empty "items" attribute; items 7 and 9
    // give "7 9".
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(fDoc->Instantiate(d->UIDOf(mxmlGetParent(d->NodeOf(page))), hostlayoutiid::kSpread)));
    for (UID item : spread ? spread->Items() : K2Vector<UID>())
      if (LayoutUtils::GetPageOfItem(fDoc, item) == page) items += (items.empty() ? "" : " ") + std::to_string(item);
    mxmlElementSetAttr(e, "items", items.c_str());
  }
  char* text = mxmlSaveAllocString(xml, MXML_NO_CALLBACK);
  // The saved text is a separate allocation, so the tree can go first; the text itself is released
  // with free after the write.
  mxmlDelete(xml);
  bool written = text && WriteFile(fPath, text, fError);
  free(text);
  if (written) Journal::Line("export " + std::to_string(fPages.size()) + " pages " + PMString(fPath).GetUTF8());
  return written;
}

bool OutputUtils::HasPrintStyle(const PMString& fName) { return fName == kDefaultPrintStyle; }

bool OutputUtils::Print(IDataBase* fDoc, const PMString& fStyle, const K2Vector<UID>& fPages, std::string& fError) {
  LayoutDoc* d = DocOf(fDoc);
  // Style and pages are checked before any provider is called, so a refused job needs no closing
  // calls.
  if (!HasPrintStyle(fStyle)) return (fError = "no print style " + fStyle.GetUTF8(), false);
  if (!CheckPages(d, fPages, fError)) return false;
  JobPrintData data;
  int16_t setup = 1;
  // Runs one step over all providers before the next step begins, so every provider has started
  // before any fills in the print data.
  auto steps = [&](auto fStep) {
    EachProvider<IPrintSetupProvider>(hostservice::kPrintSetup, hostiid::kPrintSetupProvider, fStep);
  };
  steps([&](IPrintSetupProvider* fProvider) { fProvider->StartPrintPub(fDoc); });
  steps([&](IPrintSetupProvider* fProvider) { fProvider->SetupPrintData(setup, &data); });
  steps([&](IPrintSetupProvider* fProvider) { fProvider->BeforePrintJob(fDoc); });
  std::wstring file = data.GetPrintToFile().Text();
  bool printed = false;
  if (file.empty()) {
    fError = "no printer";
  } else {
    std::vector<UID> all = AllPages(d);
    std::string title = DscText(WholeUtf8(FromDocumentText(NameOf(d))));
    // The line break before %%EndSetup keeps that comment at the start of a line even when the
    // inserted PostScript does not end with one.
    std::string ps = "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Creator: LayoutHost\n%%Pages: " + std::to_string(fPages.size()) +
                     "\n%%EndComments\n%%BeginSetup\n" + Insertions() + "\n%%EndSetup\n";
    int32_t ordinal = 0;
    // The page's number in the document comes first, then its place in this job: printing page 3
    // and then page 1 gives "3 1" and "1 2".
    for (UID page : fPages)
      ps += "%%Page: " + std::to_string(NumberOf(all, page)) + " " + std::to_string(++ordinal) + "\nshowpage\n";
    ps += "%%EOF\n";
    printed = WriteFile(file, ps, fError);
  }
  // Reached with no printer or a failed write too, so providers that saw the start also get the
  // result and the end.
  steps([&](IPrintSetupProvider* fProvider) { fProvider->AfterPrintJob(fDoc, printed); });
  steps([&](IPrintSetupProvider* fProvider) { fProvider->EndPrintPub(fDoc); });
  Journal::Line("print-job \"" + NameOf(d) + "\" " + std::to_string(fPages.size()) + " pages " +
                (printed ? PMString(file).GetUTF8() : fError));
  return printed;
}
