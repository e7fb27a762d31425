/*
 * Offers one wide text through two layers: an abstract table of operations for callers that hold
 * only an interface pointer, and a concrete class that implements it. The class adds operations
 * the table does not have: loading from a list, streaming, positioned replacement and printf-style
 * formatting. The operations share a single text, reached through mText, which points into the
 * object's own block. Interface holders end their use with Release, because the interface's
 * destructor is protected. Since raw pointers are handed out, a caller must expect a pointer to go
 * stale once the string changes or is released.
 */
#pragma once
// The framework's wide string: UTF-16 text in a memory block, with narrow views (system code
// page, UTF-8) made on request through a CString the string owns. Handed out by the object
// factory (type 43) and called by the plug-in through IUNI_WStringInterface, whose slot order
// is a binary contract: never reorder it, add new operations only at its end.
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "IUNI_Object.h"
#include "UTextBlock.h"

class COS_Handle;
class CString;
class CStream;
// Declared ahead of its definition because the interface itself takes this class by reference or
// pointer as the target of FindPatternText, ReplacePattern, Mid and SubString. Those targets must
// therefore be real IUNI_WString objects; another implementation of the interface cannot be
// passed.
class IUNI_WString;

// Texts up to this many bytes (the 64 units every wide string starts with) live inside it.
const int32 kWStringInlineBytes = 128;

// Release (slot 1) comes from IUNI_Object.
class IUNI_WStringInterface : public IUNI_Object {
public:
  // Counting on from Release as slot 1, this is slot 2 and SubString is slot 53. Each operation
  // has its own name on purpose of the table: Microsoft's compiler groups overloads of one name
  // together, so an added overload could shift slots even when declared last.
  virtual uchar16 GetAt(int32 fIndex) = 0;
  virtual void SetAt(int32 fIndex, uchar16 fUnit) = 0;
  virtual uchar16 GetLastChar() = 0;
  virtual void Trim(const uchar16* fSet) = 0;
  virtual void TrimLeft(const uchar16* fSet) = 0;
  virtual void TrimRight(const uchar16* fSet) = 0;
  virtual void ReplaceChars(const uchar16* fSourceSet, const uchar16* fTargetSet) = 0;
  virtual int32 GetLength() = 0;
  virtual int32 GetLastIndex() = 0;
  virtual int16 IsNil() = 0;
  virtual int16 IsDigit() = 0;
  virtual int16 IsAlpha() = 0;
  virtual int16 IsAlnum() = 0;
  virtual int16 IsLower() = 0;
  virtual int16 IsUpper() = 0;
  virtual int16 IsPrint() = 0;
  virtual uchar16* Get() = 0;
  // The pointer belongs to the string, not to the caller, and the string has one narrow holder.
  // Copy a result that must outlive the next call on the same string, above all a call for another
  // encoding.
  virtual char* GetAnsi() = 0;
  virtual char* GetUTF8() = 0;
  virtual char* GetUCS4() = 0;
  virtual char* GetPrefixedString() = 0;
  virtual void Clear() = 0;
  // Default arguments are taken from the static type of the call, not from the override that runs.
  // The -1 here and the one in IUNI_WString must stay equal, or the same call would mean different
  // things through the two types.
  virtual void Assign(const uchar16* fUnits, int32 fCount = -1) = 0;
  virtual void AssignAnsi(const char* fText, int32 fCount = -1) = 0;
  virtual void AssignUTF8(const char* fText) = 0;
  virtual void SetLong(int32 fNumber) = 0;
  virtual void Delete(int32 fIndex, int32 fCount) = 0;
  virtual void AppendAnsi(const char* fText) = 0;
  // As 0 stands for the end, this call has no way to name the front of the text; InsertAt takes a
  // plain index instead.
  virtual int32 Append(const uchar16* fUnits, int32 fPosition = 0) = 0;  // 0: at the end
  virtual ZFKErr AppendListString(int32 fListID, int32 fIndex) = 0;
  virtual void AppendLong(int32 fNumber) = 0;
  virtual void InsertAt(int32 fIndex, const uchar16* fUnits) = 0;
  virtual int16 Compare(const uchar16* fUnits) = 0;
  virtual int32 Find(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) = 0;
  // The position is a non-const reference, so the caller needs a variable for it and must expect
  // its value to change.
  virtual int32 FindPatternText(int32& fPosition, const uchar16* fPattern, IUNI_WString& fTarget) = 0;
  virtual int32 FindPattern(int32& fPosition, const uchar16* fPattern) = 0;
  virtual int32 ReplacePattern(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                               int32 fReplacementCount, IUNI_WString* fMatchHolder) = 0;
  virtual int32 ReplacePatternAll(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                                  int32 fReplacementCount) = 0;
  virtual int32 FindReverse(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) = 0;
  virtual int32 Replace(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement, int16 fIgnoreCase) = 0;
  virtual int32 ReplaceAll(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement,
                           int16 fIgnoreCase) = 0;
  virtual void DeleteLeft(int32 fCount) = 0;
  virtual double ToDouble() = 0;
  virtual int32 ToLong() = 0;
  virtual void ToLower() = 0;
  virtual void ToUpper() = 0;
  virtual ZFKErr SetSize(int32 fCount) = 0;
  virtual int32 GetBufferSize() = 0;
  virtual int32 FindFirstNotOf(const uchar16* fSet) = 0;
  virtual int32 FindLastNotOf(const uchar16* fSet) = 0;
  // The last argument is a position here but a count in SubString, so a call cannot be switched
  // from one to the other without converting it.
  virtual void Mid(IUNI_WString& fTarget, int32 fFrom, int32 fTo) = 0;
  virtual void SubString(IUNI_WString& fTarget, int32 fStart, int32 fCount) = 0;

protected:
  ~IUNI_WStringInterface() {}
};

// Both bases have virtual functions, so the interface part lies at a different address from the
// object's start. Convert between the two with ordinary casts; passing the object through void*
// and reading it back as the interface would use the wrong table.
class IUNI_WString : public CZFKObject, public IUNI_WStringInterface {
public:
  IUNI_WString();
  // A memberwise copy would leave mText pointing into the other object's block and two objects
  // holding the same mNarrow, so copying is ruled out. Use Assign with the other string's text.
  IUNI_WString(const IUNI_WString&) = delete;
  IUNI_WString& operator=(const IUNI_WString&) = delete;

  // Own virtual operations, in slot order (after the root's destructor).
  virtual ~IUNI_WString();
  virtual void Release() override;  // the root's and the interface's: deletes the object
  virtual ZFKErr LoadListString(int32 fListID, int32 fIndex);
  // Counts of -1 mean the texts' own lengths; answers the position after the replacement or -1.
  virtual int32 ReplaceAt(int32 fFrom, const uchar16* fFind, int32 fFindCount, const uchar16* fReplacement,
                          int32 fReplacementCount, int16 fIgnoreCase);
  [[nodiscard]] virtual ZFKOk ReadFrom(CStream* fStream);
  [[nodiscard]] virtual ZFKOk WriteTo(CStream* fStream);

  // Interface operations
  uchar16 GetAt(int32 fIndex) override;
  void SetAt(int32 fIndex, uchar16 fUnit) override;
  uchar16 GetLastChar() override;
  void Trim(const uchar16* fSet) override;
  void TrimLeft(const uchar16* fSet) override;
  void TrimRight(const uchar16* fSet) override;
  void ReplaceChars(const uchar16* fSourceSet, const uchar16* fTargetSet) override;
  int32 GetLength() override;
  int32 GetLastIndex() override;
  int16 IsNil() override;
  int16 IsDigit() override;
  int16 IsAlpha() override;
  int16 IsAlnum() override;
  int16 IsLower() override;
  int16 IsUpper() override;
  int16 IsPrint() override;
  uchar16* Get() override;
  char* GetAnsi() override;
  char* GetUTF8() override;
  char* GetUCS4() override;
  char* GetPrefixedString() override;
  void Clear() override;
  void Assign(const uchar16* fUnits, int32 fCount = -1) override;
  void AssignAnsi(const char* fText, int32 fCount = -1) override;
  void AssignUTF8(const char* fText) override;
  void SetLong(int32 fNumber) override;
  void Delete(int32 fIndex, int32 fCount) override;
  void AppendAnsi(const char* fText) override;
  int32 Append(const uchar16* fUnits, int32 fPosition = 0) override;
  ZFKErr AppendListString(int32 fListID, int32 fIndex) override;
  void AppendLong(int32 fNumber) override;
  void InsertAt(int32 fIndex, const uchar16* fUnits) override;
  int16 Compare(const uchar16* fUnits) override;
  int32 Find(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) override;
  int32 FindPatternText(int32& fPosition, const uchar16* fPattern, IUNI_WString& fTarget) override;
  int32 FindPattern(int32& fPosition, const uchar16* fPattern) override;
  int32 ReplacePattern(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                       int32 fReplacementCount, IUNI_WString* fMatchHolder) override;
  int32 ReplacePatternAll(int32 fPosition, const uchar16* fPattern, const uchar16* fReplacement,
                          int32 fReplacementCount) override;
  int32 FindReverse(int32 fFrom, const uchar16* fUnits, int32 fCount, int16 fIgnoreCase) override;
  int32 Replace(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement, int16 fIgnoreCase) override;
  int32 ReplaceAll(int32 fFrom, const uchar16* fFind, const uchar16* fReplacement, int16 fIgnoreCase) override;
  void DeleteLeft(int32 fCount) override;
  double ToDouble() override;
  int32 ToLong() override;
  void ToLower() override;
  void ToUpper() override;
  ZFKErr SetSize(int32 fCount) override;
  int32 GetBufferSize() override;
  int32 FindFirstNotOf(const uchar16* fSet) override;
  int32 FindLastNotOf(const uchar16* fSet) override;
  void Mid(IUNI_WString& fTarget, int32 fFrom, int32 fTo) override;
  void SubString(IUNI_WString& fTarget, int32 fStart, int32 fCount) override;

  // Own non-virtual operations
  ZFKErr NewBuffer(int32 fCount);
  // Variable arguments are not checked or converted to the format's types. Pass plain values and
  // character pointers, such as another string's Get(), never a string object itself.
  void Format(const uchar16* fFormat, ...);
  void AppendFormat(const uchar16* fFormat, ...);

private:
  int16 Reserve(int32 fCount, int32 fNewCount);
  // The parameter has the signature of the C library's wide tests such as iswdigit, so one of
  // those can be passed directly.
  int16 Classify(int (*fTest)(wint_t));
  char* MakeNarrow(int32 fFlags);
  void SetNarrowFromSystem(const char* fText, int32 fCount);

  // Must be taken again from mBuffer whenever the block may have moved. It is also declared before
  // mBuffer and so initialized first; it can be pointed at the block only once mBuffer has been
  // constructed.
  uchar16* mText;
  CTextBlock<kWStringInlineBytes> mBuffer;  // mText points into it; null after a failed construction
  // A pointer, so this header needs only the forward declaration. The code that deletes it must
  // see the full CString, or its destructor would not run properly.
  CString* mNarrow;
};
