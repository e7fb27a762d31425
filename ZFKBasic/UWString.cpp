// CWString: the wide string value class over one IUNI_WString.
#include "UWString.h"

#include "UString.h"
#include "UStringTools.h"
#include "UZFKFormat.h"

namespace {

// A member that could not get its buffer makes the whole string a failed construction.
void CheckMember(CWString& fString, const char* fFile, int32 fLine) {
  // Each constructor calls this before it fills mString. A failed member sets both the last error
  // and the object's own flag, so callers need to test only the outer object.
  if (!fString.mString.mConstructFailed) return;
  ZFK_TraceConstructFailed(fFile, fLine);
  ZFK_SetLastError(errConstructFailed);
  ZFK_TraceFailedAt(fFile, fLine);
  fString.mConstructFailed = 1;
}

}  // namespace

CWString::CWString() { CheckMember(*this, __FILE__, __LINE__); }

CWString::CWString(const uchar16* fUnits) {
  CheckMember(*this, __FILE__, __LINE__);
  mString.Assign(fUnits, -1);
}

CWString::CWString(const char* fSystemText) {
  CheckMember(*this, __FILE__, __LINE__);
  mString.AssignAnsi(fSystemText, -1);
}

CWString::CWString(int32 fListID, int32 fIndex) {
  CheckMember(*this, __FILE__, __LINE__);
  mString.LoadListString(fListID, fIndex);
}

// The base is constructed afresh instead of copied, so the flag of a failed source is not taken
// over.
CWString::CWString(const CWString& fOther) : CZFKObject() {
  CheckMember(*this, __FILE__, __LINE__);
  // Get is not const, hence the cast; the source is only read here.
  mString.Assign(const_cast<CWString&>(fOther).Get(), -1);
}

CWString::CWString(const CString& fString) {
  CheckMember(*this, __FILE__, __LINE__);
  AssignCString(fString);
}

CWString& CWString::operator=(const CWString& fOther) {
  Assign(fOther);
  return *this;
}

CWString::~CWString() {}

// Only for an object made with new. One on the stack or held as a member must not be released, as
// its destructor would run twice.
void CWString::Release() { delete this; }

void CWString::Assign(const CWString& fOther) { mString.Assign(const_cast<CWString&>(fOther).Get(), -1); }

void CWString::AssignCString(const CString& fString) { mString.AssignAnsi(const_cast<CString&>(fString).Get(), -1); }

void CWString::Append(const CWString& fOther) { mString.Append(const_cast<CWString&>(fOther).Get(), 0); }

void CWString::AppendCString(const CString& fString) { mString.AppendAnsi(const_cast<CString&>(fString).Get()); }

void CWString::Format(const uchar16* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatWV(*this, fFormat, args);
  va_end(args);
}

void CWString::AppendFormat(const uchar16* fFormat, ...) {
  // The text is formatted in a string of its own, so arguments that point into this string stay
  // readable until Append changes it.
  CWString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatWV(text, fFormat, args);
  va_end(args);
  Append(text);
}

int16 CWString::Compare(const CWString& fOther) {
  // The other text is passed first, so the sign tells where it stands relative to this one.
  // Swapping the arguments would turn the order round for every caller.
  return ZFK_WStrCompare(const_cast<CWString&>(fOther).Get(), Get(), 0);
}
