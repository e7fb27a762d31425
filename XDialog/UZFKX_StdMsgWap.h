#pragma once
// The framework's message box, dialog 30006. A kind word chooses icon, default title, buttons
// and default button; the pressed button is written through the caller's result pointer:
// 1 Cancel, 2 Try again, 3 Ignore, 4 OK, 5 Yes, 6 No, 0 closed without a button.
// Parameters: 0 address of the kind, 1 title, 2 text, 3 address of the int32 result.
#include "UOS_Dlog.h"

enum {
  kMsgCancelRetryIgnore = 0x1, kMsgOK = 0x2, kMsgOKCancel = 0x4, kMsgRetryCancel = 0x8,
  kMsgYesNo = 0x10, kMsgYesNoCancel = 0x20, kMsgWarning = 0x40, kMsgError = 0x80,
  kMsgInformation = 0x100,  // the information icon, which a kind without 0x40 or 0x80 shows anyway
  kMsgDefaultRight = 0x200, kMsgDefaultMiddle = 0x400, kMsgDefaultLeft = 0x800, kMsgUTF8 = 0x1000
};
enum { kMsgResCancel = 1, kMsgResRetry = 2, kMsgResIgnore = 3, kMsgResOK = 4, kMsgResYes = 5, kMsgResNo = 6 };

class CZFKX_StdMsgWap : public COS_Dlog {
public:
  CZFKX_StdMsgWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPStart() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;

  // The code a button gives for a kind (0 for a button the kind does not use).
  static int32 ButtonResult(int32 fKind, int32 fItemID);
  // The string-table ids of the labels of the right, middle and left button (0: hidden).
  static void ButtonLabels(int32 fKind, int32 fLabels[3]);
  int32 GetKind() const { return mKind; }

private:
  int32 mKind;
  const char* mMsgTitle;
  const char* mText;
  int32* mResult;
  int32 mDefaultID;
  int16 mItemsOK;
};

// Shows a fault of the message dialog itself without another message dialog.
void ZFK_StdMsgFallback(const char* fText);
