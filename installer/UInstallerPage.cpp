#include "UInstallerPage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UStringTools.h"

CInstallerPage::CInstallerPage(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mItemMissing(0) {}

CInstallerMain* CInstallerPage::App() { return InstallerMain(); }

int32 CInstallerPage::WAPCloseRequest() {
  CInstallerMain* app = App();
  return app && app->AskAbort() ? 0 : 3;
}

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
