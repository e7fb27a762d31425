/*
 * Turns one kind word into a complete message box and the pressed button into a result code. The
 * constructor takes the parameters, WAPInitialize proves that the items exist with the right
 * types, and WAPFillItems sets icon, title, labels, default button and text from the kind.
 * ButtonLabels is the single table behind both the captions and the codes, so the two cannot drift
 * apart. When an item is missing, mItemsOK stays 0 and the later steps do nothing with the items.
 */
#include "UZFKX_StdMsgWap.h"
#include "UOS_DlogRes.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UZFKObject.h"
#include "UWString.h"
#include "UOS_HelpTools.h"

namespace {

enum {
  kHandPic = 1, kErrorPic = 2, kStopPic = 3, kInfoText = 4, kLeftBtn = 5, kMiddleBtn = 6, kRightBtn = 7, kLogoPic = 8
};
enum { kStrInformation = 7, kStrCaution = 8, kStrError = 9 };
// Searched in this order, and the first bit found wins: a kind with both 0x2 and 0x4 gets the
// single OK button.
const int32 kButtonBits[] = {kMsgCancelRetryIgnore, kMsgOK, kMsgOKCancel, kMsgRetryCancel, kMsgYesNo, kMsgYesNoCancel};
const char* kItemIsNil = "Error WAP Initalize ( Item is nil )";

// Answers null for a missing item and for one of another type, so the unchecked casts in
// WAPFillItems rest on the checks made with it.
template <class T> T* Item(COS_Dlog* fDlog, int32 fID, int32 fType) {
  COS_DlogItem_Uni* item = fDlog->FindItem(fID);
  return item && item->GetType() == fType ? static_cast<T*>(item) : nullptr;
}

}  // namespace

void ZFK_StdMsgFallback(const char* fText) {
  // The message dialog cannot report its own faults through itself: trace log and the plain
  // system box, never nested.
  static bool sShowing = false;
  ZFK_TraceInfo(fText, __FILE__, __LINE__);
  // MessageBoxA runs its own message loop, so another fault can arrive while the box is open; that
  // one is only traced.
  if (sShowing) return;
  sShowing = true;
  MessageBoxA(OS_GetMainWindow(), fText, "Info", MB_OK | MB_ICONERROR);
  sShowing = false;
}

CZFKX_StdMsgWap::CZFKX_StdMsgWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mKind(0), mMsgTitle(""), mText(""), mResult(nullptr),
      mDefaultID(0), mItemsOK(0) {
  // Title and text are kept as the caller's pointers, not copied, so both must outlive the filling
  // of the dialog. A null entry keeps the empty string or zero set above.
  if (fParams) {
    if (int32* kind = static_cast<int32*>(fParams->Param(0))) mKind = *kind;
    if (const char* title = static_cast<const char*>(fParams->Param(1))) mMsgTitle = title;
    if (const char* text = static_cast<const char*>(fParams->Param(2))) mText = text;
    mResult = static_cast<int32*>(fParams->Param(3));
  }
  // 0x3F covers the six button bits 0x1 to 0x20. A kind of 0x80 (error only) becomes 0x82.
  if (!(mKind & 0x3F)) mKind |= kMsgOK;   // no button bit: a single OK button
}

void CZFKX_StdMsgWap::ButtonLabels(int32 fKind, int32 fLabels[3]) {
  // right, middle, left; the string ids are the result codes
  fLabels[0] = fLabels[1] = fLabels[2] = 0;
  int32 bit = 0;
  for (int32 b : kButtonBits)
    if (fKind & b) {
      bit = b;
      break;
    }
  // Kind 0x90 (error, yes/no) finds bit 0x10 and gives 5, 6, 0: Yes on the right, No in the
  // middle, the left button hidden.
  switch (bit) {
    case kMsgCancelRetryIgnore: fLabels[0] = kMsgResCancel; fLabels[1] = kMsgResRetry; fLabels[2] = kMsgResIgnore; break;
    case kMsgOK: fLabels[0] = kMsgResOK; break;
    case kMsgOKCancel: fLabels[0] = kMsgResOK; fLabels[1] = kMsgResCancel; break;
    case kMsgRetryCancel: fLabels[0] = kMsgResRetry; fLabels[1] = kMsgResCancel; break;
    case kMsgYesNo: fLabels[0] = kMsgResYes; fLabels[1] = kMsgResNo; break;
    case kMsgYesNoCancel: fLabels[0] = kMsgResYes; fLabels[1] = kMsgResNo; fLabels[2] = kMsgResCancel; break;
    default: fLabels[0] = kMsgResOK; break;
  }
}

// Looks the item up in the label table, since a label's string id is also its result code: for
// kind 0x90 the middle button gives 6, the left one 0.
int32 CZFKX_StdMsgWap::ButtonResult(int32 fKind, int32 fItemID) {
  int32 labels[3];
  ButtonLabels(fKind, labels);
  switch (fItemID) {
    case kRightBtn: return labels[0];
    case kMiddleBtn: return labels[1];
    case kLeftBtn: return labels[2];
    default: return 0;
  }
}

void CZFKX_StdMsgWap::WAPInitialize() {
  mItemsOK = 0;
  auto* stop = Item<COS_DlogItem_Uni_Picture>(this, kStopPic, kItemPicture);
  auto* error = Item<COS_DlogItem_Uni_Picture>(this, kErrorPic, kItemPicture);
  auto* hand = Item<COS_DlogItem_Uni_Picture>(this, kHandPic, kItemPicture);
  auto* logo = Item<COS_DlogItem_Uni_Picture>(this, kLogoPic, kItemPicture);
  if (!stop || !error || !hand || !logo || !Item<COS_DlogItem_Uni>(this, kRightBtn, kItemButton) ||
      !Item<COS_DlogItem_Uni>(this, kMiddleBtn, kItemButton) || !Item<COS_DlogItem_Uni>(this, kLeftBtn, kItemButton) ||
      !Item<COS_DlogItem_Uni>(this, kInfoText, kItemEdit)) {
    ZFK_StdMsgFallback(kItemIsNil);
    return;
  }
  stop->SetPictureID(30002);
  error->SetPictureID(30003);
  hand->SetPictureID(30001);
  logo->SetPictureID(30008);
  mItemsOK = 1;
}

void CZFKX_StdMsgWap::WAPFillItems() {
  if (!mItemsOK) return;
  COS_StrRes strings;
  strings.LoadFromResource(kZFKX_StdStringsID);

  // All three icons are hidden first, so that exactly one is visible after the choice below. The
  // warning bit is tested before the error bit and wins when both are set.
  for (int32 id : {kStopPic, kErrorPic, kHandPic}) FindItem(id)->Show(0);
  int32 icon = kHandPic, titleID = kStrInformation;
  if (mKind & kMsgWarning) {
    icon = kStopPic;
    titleID = kStrCaution;
  } else if (mKind & kMsgError) {
    icon = kErrorPic;
    titleID = kStrError;
  }
  FindItem(icon)->Show(1);

  CString title(mMsgTitle);
  if (title.IsNil()) strings.GetString(titleID, title, 1);
  SetTitle(title.Get());

  int32 labels[3];
  ButtonLabels(mKind, labels);
  const int32 buttons[3] = {kRightBtn, kMiddleBtn, kLeftBtn};
  for (int i = 0; i < 3; ++i) {
    auto* button = static_cast<COS_DlogItem_Uni_Btn*>(FindItem(buttons[i]));
    if (!labels[i]) {
      button->Show(0);
      continue;
    }
    CString label;
    strings.GetString(labels[i], label, 1);
    button->SetTitle(label.Get());
    button->Show(1);
  }

  // The right button is the default without a flag; with several default flags the first in the
  // order right, middle, left counts.
  mDefaultID = kRightBtn;
  if (mKind & kMsgDefaultRight) mDefaultID = kRightBtn;
  else if (mKind & kMsgDefaultMiddle) mDefaultID = kMiddleBtn;
  else if (mKind & kMsgDefaultLeft) mDefaultID = kLeftBtn;
  static_cast<COS_DlogItem_Uni_Btn*>(FindItem(mDefaultID))->SetDefault();

  auto* text = static_cast<COS_DlogItem_Uni_Edit*>(FindItem(kInfoText));
  if (mKind & kMsgUTF8) {
    CWString wide;
    wide->AssignUTF8(mText);
    text->SetTextW(wide);
  } else {
    text->SetText(mText);
  }
}

void CZFKX_StdMsgWap::WAPStart() {
  MessageBeep(0xFFFFFFFF);
  // The answer is a button: the default one has the focus, not the message text.
  // Posted: the focus the dialog takes at the end of its creation would replace it.
  if (COS_DlogItem_Uni* button = mItemsOK ? FindItem(mDefaultID) : nullptr)
    PostMessageW(GetHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button->GetWindow()), TRUE);
}

void CZFKX_StdMsgWap::WAPItemHit(int32 fItemID, int32) {
  // Hits on items that are not answer buttons come here too: they leave the result at 0 and the
  // dialog open.
  if (mResult) *mResult = 0;
  int32 code = ButtonResult(mKind, fItemID);
  if (!code) return;
  if (mResult) *mResult = code;
  CloseOK();
}
