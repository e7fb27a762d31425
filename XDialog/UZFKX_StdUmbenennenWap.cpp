/*
 * Asks for one line of text and hands the answer back through the caller's own variables. The
 * constructor takes the pointers out of the parameter list, WAPInitialize checks that the items
 * exist, WAPFillItems shows the proposed text, and WAPItemHit stores the answer and closes. The
 * pointers are kept, so what they refer to has to outlive the dialog.
 */
#include "UZFKX_StdUmbenennenWap.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UZFKX_StdWapTools.h"
#include "UWString.h"

namespace {
enum { kTextEdit = 1, kLabel = 2, kCancelBtn = 3, kOKBtn = 4, kLogoPic = 5 };
const int32 kSelectAll = 2000;
}  // namespace

CZFKX_StdUmbenennenWap::CZFKX_StdUmbenennenWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                               COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mFlags(0), mAskTitle(""), mCaption(0), mText(nullptr),
      mLabel(nullptr), mResult(nullptr), mItemsOK(0) {
  if (!fParams) return;
  if (int32* flags = static_cast<int32*>(fParams->Param(0))) mFlags = *flags;
  if (const char* title = static_cast<const char*>(fParams->Param(3))) mAskTitle = title;
  // The caption index comes by address: a parameter list ends at its first null entry.
  if (int32* caption = static_cast<int32*>(fParams->Param(2))) mCaption = *caption;
  mText = static_cast<CString*>(fParams->Param(1));
  mLabel = static_cast<const char*>(fParams->Param(4));
  mResult = static_cast<int16*>(fParams->Param(5));
  // Set before the dialog is filled, so a 1 found later can only come from the confirm button.
  if (mResult) *mResult = 0;
}

void CZFKX_StdUmbenennenWap::WAPInitialize() {
  // The later methods cast these items and use them unchecked, so they depend on this flag: with
  // one item missing the dialog stays unfilled and its buttons do nothing.
  mItemsOK = ZFK_WapHasItems(this, {kTextEdit, kOKBtn, kLabel, kCancelBtn, kLogoPic}) ? 1 : 0;
  if (mItemsOK) ZFK_WapSetBitmap(this, kLogoPic, 30008);
}

void CZFKX_StdUmbenennenWap::WAPFillItems() {
  if (!mItemsOK) return;
  auto* ok = ZFK_WapItem<COS_DlogItem_Uni_Btn>(this, kOKBtn);
  CString caption;
  ZFK_WapString(caption, kZFKX_StdCaptionsID, mCaption);
  // A missing entry leaves the caption empty, and entry 7 takes its place.
  if (caption.IsNil()) ZFK_WapString(caption, kZFKX_StdCaptionsID, 7);   // "OK"
  ok->SetTitle(caption.Get());

  if (*mAskTitle && (mFlags & kAskTextUTF8)) {
    CWString title;
    title->AssignUTF8(mAskTitle);
    SetTitleW(title);
  } else {
    SetTitle(*mAskTitle ? mAskTitle : caption.Get());
  }
  if (mLabel && *mLabel) ZFK_WapItem<COS_DlogItem_Uni_Text>(this, kLabel)->SetText(mLabel);

  auto* edit = ZFK_WapItem<COS_DlogItem_Uni_Edit>(this, kTextEdit);
  if (mText && (mFlags & kAskTextUTF8)) edit->SetTextUTF8(*mText);
  else edit->SetText(mText ? mText->Get() : "");
  edit->SetSel(0, kSelectAll);   // typing replaces the proposed text
}

void CZFKX_StdUmbenennenWap::WAPItemHit(int32 fItemID, int32) {
  if (!mItemsOK) return;
  if (fItemID == kCancelBtn) {
    // Empty text alone does not tell cancel from a confirmed empty name; the result does, as it
    // stays 0 here.
    if (mText) mText->Clear();
    Close();
  } else if (fItemID == kOKBtn) {
    auto* edit = ZFK_WapItem<COS_DlogItem_Uni_Edit>(this, kTextEdit);
    if (mText && (mFlags & kAskAnswerUTF8)) edit->GetTextUTF8(*mText);
    else if (mText) edit->GetText(*mText);
    if (mResult) *mResult = 1;
    Close();
  }
}

void CZFKX_StdUmbenennenWap::WAPUpdateEnabling() {
  // An empty name may be confirmed: the caller decides what it means.
  if (COS_DlogItem_Uni* ok = mItemsOK ? FindItem(kOKBtn) : nullptr) ok->Enable(1);
}
