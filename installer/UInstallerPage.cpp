/*
 * Gives the wizard pages their shared behaviour: item lookup with one late alert, the abort
 * question on close, and page files shown either in a browser item or as plain text. A page calls
 * Need for its items and then FinishLookup, which reads the flag that Need has set. ShowPageFile
 * picks the display through SystemShowsPages, whose answer stays in sPagesInBrowser for the whole
 * process.
 */
#include "UInstallerPage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <ole2.h>

#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_W2K_Browser.h"
#include "UStringTools.h"

CInstallerPage::CInstallerPage(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mItemMissing(0) {}

int16 CInstallerPage::sPagesInBrowser = -1;

namespace {

// The system's HTML document class: without it the browser control shows nothing.
const CLSID kHTMLDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// COM must be initialised before the first call, because a failed creation is stored as 0 and not
// tried again.
bool SystemShowsPages() {
  if (CInstallerPage::sPagesInBrowser < 0) {
    IUnknown* document = nullptr;
    HRESULT hr = CoCreateInstance(kHTMLDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&document));
    if (document) document->Release();
    CInstallerPage::sPagesInBrowser = SUCCEEDED(hr) ? 1 : 0;
  }
  return CInstallerPage::sPagesInBrowser == 1;
}

}  // namespace

CInstallerMain* CInstallerPage::App() { return InstallerMain(); }

void CInstallerPage::ShowPageFile(int32 fBrowserItem, int32 fTextItem, const char* fPath) {
  auto* browser = dynamic_cast<COS_DlogItem_W2K_Browser*>(FindItem(fBrowserItem));
  auto* text = dynamic_cast<COS_DlogItem_Uni_Edit*>(FindItem(fTextItem));
  // The system is asked last, so a page without a browser control creates no COM object.
  bool inBrowser = browser && browser->HasBrowser() && SystemShowsPages();
  Show(browser, inBrowser);
  Show(text, !inBrowser);
  if (inBrowser) {
    browser->Navigate(fPath);
  } else if (text) {
    CString plain;
    ReadPageText(fPath, plain);
    text->SetText(plain.Get());
  }
}

int32 CInstallerPage::WAPCloseRequest() {
  CInstallerMain* app = App();
  return app && app->AskAbort() ? 0 : 3;
}

// Call it after the page's other Need calls: the flag is tested once, here, and a missing picture
// item counts too.
void CInstallerPage::FinishLookup(int32 fPictureItem, int32 fBitmapID) {
  if (COS_DlogItem_Uni_Picture* picture = Need<COS_DlogItem_Uni_Picture>(fPictureItem))
    picture->SetPictureID(fBitmapID);
  if (mItemMissing) ZFK_Alert(258, 0, 0, "Error WAP Initalize ( Item is nil )");
}

void CInstallerPage::Show(COS_DlogItem_Uni* fItem, bool fOn) {
  if (fItem) fItem->Show(fOn ? 1 : 0);
}

void CInstallerPage::Enable(COS_DlogItem_Uni* fItem, bool fOn) {
  if (fItem) fItem->Enable(fOn ? 1 : 0);
}

// Tags that end a line of the page's text.
static bool IsBreakTag(const std::string& fTag) {
  std::string name;
  for (char c : fTag) {
    if (c == '/' && name.empty()) continue;
    if (!isalnum(static_cast<unsigned char>(c))) break;
    name += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return name == "p" || name == "br" || name == "div" || name == "li" || name == "tr" ||
         (name.size() == 2 && name[0] == 'h' && isdigit(static_cast<unsigned char>(name[1])));
}

void CInstallerPage::ReadPageText(const char* fPath, CString& fText) {
  CString raw;
  fText.Clear();
  ZFK_FileRead(fPath, raw);
  std::string source = raw.Get(), text, tag;
  bool inTag = false;
  for (char c : source) {
    if (inTag) {
      if (c != '>') {
        tag += c;
        continue;
      }
      inTag = false;
      // No break is added at the start or after two breaks, so "<p>A</p><p>B</p>" gives A, one
      // blank line, B and a final break.
      if (IsBreakTag(tag) && !text.empty() && text.compare(text.size() - std::min<size_t>(text.size(), 4), 4, "\r\n\r\n"))
        text += "\r\n";
      if (tag == "/head" || tag == "/title") text.clear();  // the head is no part of the text
    } else if (c == '<') {
      inTag = true;
      tag.clear();
    } else if (c != '\r' && c != '\n') {
      text += c;
    }
  }
  fText.Assign(text.c_str());
}
