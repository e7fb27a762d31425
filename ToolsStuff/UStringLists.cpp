// String lists, asking for a text and alerts.
#include "UStringTools.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKFormat.h"
#include "UZFKMainLink.h"

namespace {

const int32 kAskTextFFlags = 0x2008;

int16 AskTextV(int32 fFlags, CString* fText, int32 fOption, int32 fPromptListID, int32 fPromptIndex, int32 fLabelListID,
               int32 fLabelIndex, va_list fArgs) {
  ZFK_AskTextRecord record;
  record.mFlags = fFlags;
  record.mText = fText;
  record.mOption = fOption;
  record.mPromptListID = fPromptListID;
  record.mPromptIndex = fPromptIndex;
  record.mLabelListID = fLabelListID;
  record.mLabelIndex = fLabelIndex;
  // The record gets its own copy of the argument list, ended after the call; the caller still ends
  // fArgs.
  va_copy(record.mArgs, fArgs);
  int16 result = ZFK_AskText(&record);
  va_end(record.mArgs);
  return result;
}

}  // namespace

ZFKErr ZFK_LoadListString(CString& fTarget, int32 fListID, int32 fIndex) {
  fTarget.Clear();
  return ZFK_MainListString(fTarget, fListID, fIndex);
}

ZFKErr ZFK_GetListString(CString& fTarget, int32 fListID, int32 fIndex) {
  return ZFK_LoadListString(fTarget, fListID, fIndex);
}

// The framework formatter, not the C library's: a prompt from a string table must not reach
// "%n". Memory running short leaves the format's own text.
void ZFK_FormatMessageBuffer(const char* fFormat, va_list fArgs) {
  CString text;
  const char* shown = ZFK_FormatV(text, fFormat ? fFormat : "", fArgs) ? text.Get() : fFormat;
  // ZFK_StrCopyN may write a terminator behind the counted bytes, so the count is one below the
  // buffer size: at most 16383 bytes and the zero.
  ZFK_StrCopyN(ZFK_MessageBuffer, shown ? shown : "", kMessageBufferSize - 1);
}

int16 ZFK_AskText(ZFK_AskTextRecord* fRecord) {
  if (!fRecord || !fRecord->mText) return 0;
  // The dialog call gets the record and with it the caller's own text; this copy puts the old text
  // back when the result is 0.
  CString kept(*fRecord->mText);
  va_list args;
  va_copy(args, fRecord->mArgs);
  CString format;
  if (fRecord->mPromptListID < 1) {
    // Without a list ID the prompt is the first variable argument. It is taken from the same list
    // that is formatted next, so the remaining arguments line up with the prompt's conversions.
    const char* given = va_arg(args, const char*);
    format.Assign(given ? given : "");
  } else {
    ZFK_GetListString(format, fRecord->mPromptListID, fRecord->mPromptIndex);
    // Only list entries are converted here; a prompt passed as an argument goes through unchanged,
    // so it must already be in the encoding the flags announce.
    if (fRecord->mFlags & kAskTextUTF8) format.Convert(kConvFromSystem | kConvToUTF8);
  }
  ZFK_FormatMessageBuffer(format.Get(), args);
  va_end(args);
  CString label;
  if (fRecord->mLabelListID > 0) ZFK_GetListString(label, fRecord->mLabelListID, fRecord->mLabelIndex);

  int16 result = ZFK_MainAskText(fRecord, ZFK_MessageBuffer, label.Get());
  if (result == 0) fRecord->mText->Assign(kept.Get());
  return result;
}

int16 ZFK_AskTextF(CString* fText, int32 fOption, int32 fPromptListID, int32 fPromptIndex, int32 fLabelListID,
                   int32 fLabelIndex, ...) {
  va_list args;
  va_start(args, fLabelIndex);
  int16 result = AskTextV(kAskTextFFlags, fText, fOption, fPromptListID, fPromptIndex, fLabelListID, fLabelIndex, args);
  va_end(args);
  return result;
}

int16 ZFK_AskTextWideF(CWString* fText, int32 fOption, int32 fPromptListID, int32 fPromptIndex, int32 fLabelListID,
                       int32 fLabelIndex, ...) {
  if (!fText) return 0;
  CString text(fText->GetUTF8());
  va_list args;
  va_start(args, fLabelIndex);
  int16 result = AskTextV(kAskTextFFlags | kAskTextUTF8 | kAskAnswerUTF8, &text, fOption, fPromptListID,
                          fPromptIndex, fLabelListID, fLabelIndex, args);
  va_end(args);
  // A result of 0 leaves the caller's wide text alone, because the dialog worked on the narrow
  // UTF-8 copy.
  if (result) fText->mString.AssignUTF8(text.Get());
  return result;
}

int32 ZFK_Alert(int32 fKind, int32 fListID, int32 fIndex, ...) {
  va_list args;
  va_start(args, fIndex);
  CString format;
  // With list ID 0 the format comes first among the variable arguments: for "%d left" followed by
  // 3, the format is taken here and the 3 remains for "%d".
  if (fListID > 0) {
    ZFK_GetListString(format, fListID, fIndex);
  } else {
    const char* given = va_arg(args, const char*);
    format.Assign(given ? given : "");
  }
  CString text;
  ZFK_FormatV(text, format.Get(), args);
  va_end(args);
  return ZFK_MainAlert(fKind, text.Get());
}
