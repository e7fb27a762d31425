/*
 * Gathers version, patch, product, host and revision details into a two-column list and passes
 * them on as text. WAPFillItems adds the rows in a fixed order, and the list itself is the only
 * store: copying and mailing read the cells back from it. RowsToText serves both ways out, as
 * plain tabbed lines for the clipboard or percent-encoded for a mailto address. Before a mail is
 * put together, RowsToTree must have turned the same rows into XML without an error.
 */
#include "UZFKX_StdUeberVersion_Tab.h"
#include <cstring>
#include <string>
#include "IOS_Application.h"
#include "UB_LLArray.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_HelpTools.h"
#include "UOS_ZFKMain.h"
#include "UXmlDoc.h"
#include "UZFKGlobal.h"
#include "UZFKX_StdUeberWap.h"
#include "UZFKX_StdWapTools.h"

namespace {

enum { kList = 1, kMailBtn = 2, kCopyBtn = 3 };
enum { kRowKey = 100, kRowType = 1, kRowContent = 2 };
enum { kMailAddress = 0, kMailSubject = 1, kMailHeader = 2, kMailFooter = 3 };
const int32 kMailStringsID = 30005;
const int32 kRevisionRecordID = 10000;
const int32 kNoProductNo = 2902;
const int32 kProductNoBase = 29020000;
const int32 kSerialShown = 20;
const char* kPlaceholder = "%ProduktnameVersion%";
const char* kLineEnd = "%0D%0A";
// Stored by the build; the page shows the digits between the tags.
const char* const volatile kPatchTag = "<ZFK_PATCH_VERSION_TAG>00000000</ZFK_PATCH_VERSION_TAG>";

// The tab padding after a row's first cell, by its length, so the contents line up in mail.
int32 MailTabs(size_t fLength) {
  // Longer first cells get fewer tabs: "Version" has 7 characters and gets 5, "Svn Commit Author"
  // has 17 and gets 3.
  if (fLength <= 4) return 6;
  if (fLength <= 8) return 5;
  if (fLength <= 14) return 4;
  if (fLength <= 21) return 3;
  return 2;
}

void PatchID(CString& fOut) {
  const char* name = "ZFK_PATCH_VERSION_TAG";
  CString open, close;
  open.Format("<%s>", name);
  close.Format("</%s>", name);
  std::string tag(kPatchTag);
  size_t from = tag.find(open.Get()), to = tag.find(close.Get());
  fOut.Clear();
  if (from == std::string::npos || to == std::string::npos) return;
  // find gives the start of the opening tag, so its length is added: from moves from 0 to 23, the
  // closing tag starts at 31, and 8 characters are cut out. If either tag is missing, the result
  // stays empty.
  from += strlen(open.Get());
  fOut.Assign(tag.substr(from, to - from).c_str());
}

// The module name and file version, as the mail texts name the product.
void ProductAndVersion(CString& fOut) {
  CString version;
  ZFK_GetModuleVersionInfo(nullptr, &version, nullptr, nullptr, nullptr, nullptr);
  COS_ZFKMain* main = ZFK_GetMainApp();
  fOut.Assign(main ? main->GetModuleName() : "");
  fOut.Append(" ");
  fOut.Append(version.Get());
}

// The stored mail texts carry a placeholder for the product; it is replaced here, before the
// caller percent-encodes the text, so the name is encoded along with it.
void MailText(CString& fOut, int32 fIndex, const char* fProduct) {
  ZFK_WapString(fOut, kMailStringsID, fIndex);
  fOut.ReplaceAll(0, kPlaceholder, fProduct, 0);
}

}  // namespace

COS_DlogItem_Uni_List* CZFKX_StdUeberVersion_Tab::List() {
  COS_DlogItem_Uni* list = FindListItem(kList);
  return list ? static_cast<COS_DlogItem_Uni_List*>(list) : nullptr;
}

void CZFKX_StdUeberVersion_Tab::WAPInitialize() {
  if (!ZFK_WapHasItems(this, {kList, kMailBtn, kCopyBtn})) return;
  ZFK_WapSetBitmap(this, kMailBtn, 30014);
  ZFK_WapSetBitmap(this, kCopyBtn, 30015);
}

void CZFKX_StdUeberVersion_Tab::AddRow(const char* fType, const char* fContent) {
  // A null content becomes an empty cell, since %s must not be given a null pointer.
  if (COS_DlogItem_Uni_List* list = List()) list->AddRowFormatted("%s\t%s", fType, fContent ? fContent : "");
}

void CZFKX_StdUeberVersion_Tab::AddHostRows() {
  IOS_Application* host = ZFK_GetHostApplication();
  if (!host) return;
  int32 header = 0, interfaceNo = 0, code = 0;
  host->GetHostVersion(&header, &interfaceNo, &code);
  CString serial;
  host->GetHostSerialNumber(&serial);
  // Serials of 20 characters or more keep their first 20 and end in XXXX, so one of 25 characters
  // comes out with 24. The copied and mailed rows carry the cut form too, as they are read from
  // the list.
  if (serial.GetLength() >= kSerialShown) {
    std::string cut(serial.Get(), kSerialShown);
    cut += "XXXX";
    serial.Assign(cut.c_str());
  }
  struct Kind {
    int32 code;
    const char* kit;
    const char* version;
    const char* serialRow;
  } kinds[] = {{5, "XTension XDK", "QXP 7", "QXP Serial Number"},
               {6, "PlugIn SDK", "CS3", "CS Serial Number"},
               {7, "XTension XDK", "QXP 8.0", "QXP Serial Number"},
               {8, "PlugIn SDK", "CS4", "CS Serial Number"}};
  // A host code outside the table adds neither a kit nor a serial row; the header and interface
  // rows below follow in either case.
  for (const Kind& k : kinds) {
    if (k.code != code) continue;
    AddRow(k.kit, k.version);
    AddRow(k.serialRow, serial.Get());
  }
  CString text;
  text.Format("%lx", static_cast<unsigned long>(header));
  AddRow("ZFK Header", text.Get());
  text.Format("%ld", static_cast<long>(interfaceNo));
  AddRow("Interface", text.Get());
}

void CZFKX_StdUeberVersion_Tab::AddRevisionRows() {
  ZFK_SvnInfo revision(kRevisionRecordID);
  // Pairs each row title with the member function that reads its value, so a further revision row
  // needs only another entry.
  struct Row {
    const char* type;
    int16 (ZFK_SvnInfo::*read)(CString&);
  } rows[] = {{"Svn Commit Date", &ZFK_SvnInfo::GetDate},
              {"Svn Revision", &ZFK_SvnInfo::GetRevision},
              {"Svn Commit Author", &ZFK_SvnInfo::GetAuthor},
              {"Svn Url", &ZFK_SvnInfo::GetUrl},
              {"Svn Local Path", &ZFK_SvnInfo::GetPath}};
  for (const Row& r : rows) {
    CString value;
    // A value that cannot be read or is empty gets no row at all, unlike the patch row, which
    // appears even when empty.
    if ((revision.*r.read)(value) == 0 && !value.IsNil()) AddRow(r.type, value.Get());
  }
}

void CZFKX_StdUeberVersion_Tab::WAPFillItems() {
  if (!List()) return;
  CString version;
  ZFK_GetModuleVersionInfo(nullptr, &version, nullptr, nullptr, nullptr, nullptr);
  AddRow("Version", version.Get());
  // Zeroed beforehand, so the row shows an empty text if the call writes nothing.
  char productVersion[256] = {0};
  ZFK_GetModuleCopyrightAndVersion(0, productVersion, nullptr, sizeof productVersion);
  AddRow("Long Version", productVersion);
  CString patch;
  PatchID(patch);
  AddRow("Patch ID", patch.Get());
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (main && main->GetProductNo() != kNoProductNo) {
    int32 number = main->GetProductNo();
    // Short product numbers are raised into the full range: 1234 is shown as 29021234, while a
    // number already at or above 29020000 stays as it is. The number 2902 gets no row.
    if (number < kProductNoBase) number += kProductNoBase;
    CString text;
    text.Format("%ld", static_cast<long>(number));
    AddRow("Product No.", text.Get());
  }
  if (main && main->IsTraceLogOn()) AddRow("Debug Log", "Active");
  AddHostRows();
  AddRow("OS Version", "Win2000/WinXP");
  AddRevisionRows();
  // Called last, so that rows the application adds to the list come after the standard ones.
  if (main) main->AddAboutInfo(List());
}

// Appends to the text without clearing it; MailToSupport relies on this to add the rows behind the
// address, subject and opening text.
int16 CZFKX_StdUeberVersion_Tab::RowsToText(CString* fText, int16 fForMail) {
  if (!fText) return errPointerNULL;
  COS_DlogItem_Uni_List* list = List();
  int32 columns = list ? list->GetColumnCount() : 0;
  if (columns <= 0) return errBadArgument;
  for (int32 row = 0; row < list->GetRowCount(); ++row) {
    for (int32 column = 0; column < columns; ++column) {
      CString cell;
      list->GetCellText(cell, column, row);
      if (!fForMail) {
        fText->Append(cell.Get());
        fText->Append("\t");
        continue;
      }
      // Only the cell text is encoded here. The tabs and line ends are appended already encoded,
      // as %09 and %0D%0A, and must not pass through the encoder again, or their percent signs
      // would be encoded too.
      ZFK_AppendPercentEncoded(*fText, cell.Get());
      int32 tabs = column == 0 ? MailTabs(static_cast<size_t>(cell.GetLength())) : 2;
      for (int32 t = 0; t < tabs; ++t) fText->Append("%09");
    }
    fText->Append(fForMail ? kLineEnd : "\r\n");
  }
  return 0;
}

int16 CZFKX_StdUeberVersion_Tab::RowsToTree(CString& fXML) {
  COS_DlogItem_Uni_List* list = List();
  if (!list || list->GetColumnCount() <= 0) return errBadArgument;
  CB_LLArray tree;
  for (int32 row = 0; row < list->GetRowCount(); ++row) {
    CString type, content;
    list->GetCellText(type, 0, row);
    if (list->GetColumnCount() > 1) list->GetCellText(content, 1, row);
    // All rows share the key 100, each as its own subtree with the title under 1 and the content
    // under 2. A list with one column gives empty contents.
    CB_LLArray* entry = tree.AddCB_LLArray(kRowKey, 0);
    if (!entry || !entry->AddCString(kRowType, type.Get()) || !entry->AddCString(kRowContent, content.Get()))
      return errPointerNULL;
  }
  // Cleared only once the tree is complete, so an earlier error leaves the caller's string as it
  // was.
  fXML.Clear();
  return tree.ToXMLString(fXML);
}

int16 CZFKX_StdUeberVersion_Tab::CopyToClipboard() {
  CString text;
  // An error ends the copy before the clipboard is touched, so its earlier contents remain.
  if (int16 err = RowsToText(&text, 0)) return err;
  return text.ToClipboard();
}

int16 CZFKX_StdUeberVersion_Tab::MailToSupport(CString& fRowsXML) {
  // The XML only has to be non-empty; the rows in the mail body are read from the list again by
  // RowsToText.
  if (fRowsXML.IsNil()) return errBadArgument;
  CString product, address, text;
  ProductAndVersion(product);
  ZFK_WapString(text, kMailStringsID, kMailAddress);
  // Format starts the address and everything after it appends, so the order of the calls is the
  // order of the parts: recipient, subject, body. The texts are encoded one by one, while the
  // separators "?subject=" and "&body=" stay plain, because encoding them would merge the parts.
  address.Format("mailto:%s?subject=", text.Get());
  MailText(text, kMailSubject, product.Get());
  ZFK_AppendPercentEncoded(address, text.Get());
  address.Append("&body=");
  MailText(text, kMailHeader, product.Get());
  ZFK_AppendPercentEncoded(address, text.Get());
  for (int i = 0; i < 4; ++i) address.Append(kLineEnd);
  MailText(text, kMailFooter, product.Get());
  ZFK_AppendPercentEncoded(address, text.Get());
  if (int16 err = RowsToText(&address, 1)) return err;
  ZFK_AppendPercentEncoded(address, "\r\n...\r\n---");
  return OS_OpenDocument(address.Get());
}

void CZFKX_StdUeberVersion_Tab::WAPItemHit(int32 fItemID, int32) {
  if (fItemID == kMailBtn) {
    CString rows;
    if (RowsToTree(rows) == 0) MailToSupport(rows);
  } else if (fItemID == kCopyBtn) {
    CopyToClipboard();
  }
}
