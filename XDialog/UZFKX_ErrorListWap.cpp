/*
 * Walks the application's collected errors once while the items are filled and feeds two outputs
 * from that pass: a three-column list row and a six-column line in mCopyText. The copy button
 * later puts that prepared text on the clipboard without reading the errors again.
 */
#include "UZFKX_ErrorListWap.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_ZFKMain.h"
#include "UZFKX_StdWapTools.h"

namespace {
enum { kList = 1, kAlertPic = 2, kOkBtn = 3, kCopyBtn = 4, kLogoPic = 5 };
}

CZFKX_ErrorListWap::CZFKX_ErrorListWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {}

void CZFKX_ErrorListWap::WAPInitialize() {
  if (!ZFK_WapHasItems(this, {kList, kAlertPic, kLogoPic, kOkBtn, kCopyBtn})) return;
  ZFK_WapSetBitmap(this, kAlertPic, 30001);
  ZFK_WapSetBitmap(this, kLogoPic, 30008);
}

void CZFKX_ErrorListWap::WAPFillItems() {
  // Assign replaces earlier text, so a repeated fill does not double the table; without a main
  // application the heading alone remains.
  mCopyText.Assign("Info\tOSErr\tZFKErr\tDesc\tLine\tSource\r");
  auto* list = static_cast<COS_DlogItem_Uni_List*>(FindListItem(kList));
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!main) return;
  main->RewindErrors();
  int32 kind = 0, line = 0, osErr = 0, zfkErr = 0;
  CString file, text;
  while (main->NextError(&kind, &file, &line, &osErr, &zfkErr, &text)) {
    // Kind, line and file go only into the copied table, which is built even when the list item is
    // missing.
    if (list) list->AddRowFormatted("%ld\t%ld\t%s", static_cast<long>(osErr), static_cast<long>(zfkErr), text.Get());
    mCopyText.AppendFormat("%ld\t%ld\t%ld\t%s\t%ld\t%s\r", static_cast<long>(kind), static_cast<long>(osErr),
                           static_cast<long>(zfkErr), text.Get(), static_cast<long>(line), file.Get());
  }
}

void CZFKX_ErrorListWap::WAPStart() { MessageBeep(0xFFFFFFFF); }

void CZFKX_ErrorListWap::WAPItemHit(int32 fItemID, int32) {
  if (fItemID == kOkBtn) Close();
  else if (fItemID == kCopyBtn) mCopyText.ToClipboard();
}
