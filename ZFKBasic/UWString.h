#pragma once
// CWString: the wide string value class for the stack and for members. It holds one
// IUNI_WString and reaches every operation through it (w->Find(...), or pass w where an
// IUNI_WString& is expected).
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "IUNI_WString.h"

class CString;
class CStream;

class CWString : public CZFKObject {
public:
  CWString();
  CWString(const uchar16* fUnits);
  CWString(const char* fSystemText);
  CWString(int32 fListID, int32 fIndex);
  CWString(const CWString& fOther);
  CWString(const CString& fString);  // its bytes taken as system code page
  CWString& operator=(const CWString& fOther);

  // Virtual operations, in slot order.
  virtual ~CWString();
  virtual void Release() override;

  void Assign(const CWString& fOther);
  void Assign(const uchar16* fUnits, int32 fCount = -1) { mString.Assign(fUnits, fCount); }
  void AssignCString(const CString& fString);
  void Append(const CWString& fOther);
  void Append(const uchar16* fUnits) { mString.Append(fUnits, 0); }
  void AppendCString(const CString& fString);
  void Format(const uchar16* fFormat, ...);
  void AppendFormat(const uchar16* fFormat, ...);
  // -1, 0 or 1 as the other text sorts before, equal to or after this one.
  int16 Compare(const CWString& fOther);
  [[nodiscard]] ZFKOk WriteTo(CStream* fStream) { return mString.WriteTo(fStream); }
  [[nodiscard]] ZFKOk ReadFrom(CStream* fStream) { return mString.ReadFrom(fStream); }

  // The everyday reads, without going through the member.
  uchar16* Get() { return mString.Get(); }
  int32 GetLength() { return mString.GetLength(); }
  int16 IsNil() { return mString.IsNil(); }
  char* GetAnsi() { return mString.GetAnsi(); }
  char* GetUTF8() { return mString.GetUTF8(); }

  IUNI_WString* operator->() { return &mString; }
  operator IUNI_WString&() { return mString; }

  IUNI_WString mString;
};
