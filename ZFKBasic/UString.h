#pragma once
// CString: the framework's 8-bit string. The text lives in a memory block the string owns and
// carries an encoding code, because the same object also holds UTF-8 and, during conversions,
// UTF-16 or 32-bit text. It doubles as a cell table (TAB/CR) and as INI-style text.
//
// The virtual operations are a binary contract with the plug-in and plug-in modules: they are
// called through the vtable, so their order below must never change (new ones go after
// AppendCellString, the destructor stays last).
#include <cstdarg>
#include <ctime>
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include "UTextBlock.h"

class COS_Handle;
class CB_RecordStack;
class CStream;

enum {
  kEncodingSystem = 2,  // the system code page (1252 here)
  kEncodingUTF8 = 3,    // also a length-prefixed byte string
  kEncodingUTF16 = 4,
  kEncodingUCS4 = 5
};

// The conversion flag word: one source bit and one target bit.
enum {
  kConvFromUTF16 = 0x1,
  kConvFromUTF8 = 0x2,
  kConvFromSystem = 0x8,
  kConvFromUCS4 = 0x10,
  kConvFromOwn = 0x20,
  kConvFromPrefixed = 0x80,
  kConvToUTF8 = 0x400,
  kConvToUTF16 = 0x800,
  kConvToSystem = 0x2000,
  kConvToUCS4 = 0x4000,
  kConvToOwn = 0x8000,
  kConvToPrefixed = 0x10000
};

// Texts up to this many bytes (terminator and slack included) live inside the string.
const int32 kStringInlineBytes = 32;

// A field ends within this many bytes, or it is unusable.
const int32 kMaxFieldLength = 100000;

class CString : public virtual CZFKObject {
public:
  CString();
  CString(const CString& fOther);
  CString(const char* fText);
  CString(int32 fListID, int32 fIndex);
  explicit CString(int32 fNumber);
  // A working string with room for fCount characters; the text is fBytes up to its zero or its
  // first fCount bytes.
  CString(const char* fBytes, int32 fCount, int16 fGrow);
  CString(const char* fText, const char* fColumnDelimiter, const char* fRowDelimiter);
  CString& operator=(const CString& fOther);

  // ---- virtual operations, in slot order ----
  virtual void Release();
  virtual void SetEncoding(int32 fCode);
  virtual int32 GetEncoding();
  // 0 on success, else a code: the opposite convention of COS_Handle::SetSize (1 on success).
  [[nodiscard]] virtual ZFKErr SetSize(int32 fLength);
  virtual int32 GetBufferSize();
  virtual int32 GetLength();
  virtual int32 GetLastIndex();
  virtual int16 IsNil();
  virtual int16 IsDigit();
  virtual int16 IsAlpha();
  virtual int16 IsAlnum();
  virtual int16 IsLower();
  virtual int16 IsUpper();
  virtual char* Get();
  virtual void Clear();
  virtual int16 AssignConverted(const void* fSource, int32 fCount, int32 fFlags);
  virtual int16 Convert(int32 fFlags);
  virtual void Assign(const char* fText);
  virtual void Append(const char* fText);
  virtual int16 Equals(const char* fText);
  virtual int32 Find(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase);
  virtual int32 ReplaceAt(int32 fFrom, const char* fFind, int32 fFindLength, const char* fReplacement,
                          int32 fReplacementLength, int16 fIgnoreCase);
  virtual int32 ReplaceAll(int32 fFrom, const char* fFind, const char* fReplacement, int16 fIgnoreCase);
  virtual void CutRight(int32 fCount);
  virtual void ToLower();
  virtual void ToUpper();
  virtual int16 FromClipboard();
  virtual int16 ToClipboard();
  virtual int16 GetRowRange(int32 fRow, int32& fStart, int32& fLength);
  virtual int16 GetCellRange(int32 fColumn, int32 fRow, int32& fStart, int32& fLength);
  virtual int32 MakeCell(int32 fColumn, int32 fRow);
  virtual void FreeTemporaries();
  virtual void SetDelimiters(const char* fColumn, const char* fRow);
  virtual void GetDelimiters(char* fColumn, char* fRow);  // 2-byte buffers
  virtual int16 HasCell(int32 fColumn, int32 fRow);
  virtual void DeleteCells(int32 fColumn, int32 fRow, int32 fCount);
  virtual void DeleteRows(int32 fRow, int32 fCount);
  virtual void AppendCell(const char* fText, int16 fEscape);
  virtual void AppendCellLong(int32 fNumber);
  virtual void AppendRowDelimiter();
  virtual void GetCellText(char* fBuffer, int32 fColumn, int32 fRow);
  virtual const char* GetCellPtr(int32 fColumn, int32 fRow);
  virtual int32 GetCellLong(int32 fColumn, int32 fRow);
  virtual int16 SetCell(const char* fText, int32 fColumn, int32 fRow, int16 fEscape);
  virtual int16 SetCellLong(int32 fNumber, int32 fColumn, int32 fRow);
  virtual int16 CellEquals(const char* fText, int32 fColumn, int32 fRow);
  virtual int32 CountColumns(int32 fRow);
  virtual int32 CountRows();
  virtual int32 GetProfileLong(const char* fSection, const char* fKey, int32 fDefault);
  virtual ZFKErr SetProfileString(const char* fSection, const char* fKey, const char* fValue);
  virtual ZFKErr SetProfileLong(const char* fSection, const char* fKey, int32 fNumber);
  virtual void AssignUTF8(CString& fOther);
  virtual void CopyDelimiters(const CString& fOther);
  virtual void GetDelimitersAsStrings(CString& fColumn, CString& fRow);
  virtual void AppendCellString(const CString& fString, int16 fEscape);
  virtual ~CString();
  // ---- end of the virtual contract ----

  // Storage
  ZFKErr NewBuffer(int32 fLength);
  [[nodiscard]] ZFKOk Resize(int32 fLength);  // SetSize's answer in the other convention
  char GetAt(int32 fIndex) const { return mText[fIndex]; }
  void SetAt(int32 fIndex, char fByte) { mText[fIndex] = fByte; }

  // Texts in and out
  void SetFromBuffer(const char* fSource, int32 fOffset, int32 fCount);
  void AppendBytes(const char* fSource, int32 fCount);
  int32 CopyTo(char* fBuffer, int32 fCount);
  void DeleteLeft(int32 fCount);
  // Replaces fCount bytes at fStart by fLength bytes of fText (which may be part of this text);
  // 0, with the text unchanged, when the block cannot grow.
  int16 ReplaceRange(int32 fStart, int32 fCount, const char* fText, int32 fLength);
  void InsertAt(int32 fPosition, const char* fText);
  void Mid(CString& fTarget, int32 fFrom, int32 fTo);
  void SubString(CString& fTarget, int32 fStart, int32 fCount);
  void Format(const char* fFormat, ...);
  void AppendFormat(const char* fFormat, ...);
  double ToDouble();
  int32 ToLong();
  void SetTime(time_t fTime);
  ZFKErr LoadListString(int32 fListID, int32 fIndex);
  char* GetAnsi();
  char* GetUTF8();
  uchar16* GetUTF16();
  int16 ResolveConvertFlags(int32& fFlags);

  // Stream form: big-endian u32 n = length + 1, then the text and its zero byte.
  [[nodiscard]] ZFKOk WriteTo(CStream* fStream);
  [[nodiscard]] ZFKOk ReadFrom(CStream* fStream);
  // The text's length in fCount counted bytes (NUL-ended after them): the count holds the text
  // and at most its closing NUL; -1 when a NUL comes earlier, which only damage puts there.
  static int32 CountedLength(const char* fBytes, uint32 fCount);

  // Character sets
  int32 FindFirstOf(const char* fSet);
  int32 FindLastOf(const char* fSet, int32 fStart);
  int32 FindFirstNotOf(const char* fSet);
  int32 FindLastNotOf(const char* fSet);
  void ReplaceCharsBy(const char* fSet, char fByte);
  void ReplaceChars(const char* fSourceSet, const char* fTargetSet);
  void Trim(const char* fSet);

  // Search and replace
  int32 FindReverse(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase);
  int32 Replace(int32 fFrom, const char* fFind, const char* fReplacement, int16 fIgnoreCase);
  int32 CutAtLast(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase);
  int16 GetToken(CString& fTarget, int32 fIndex, const char* fDelimiter, const char* fStop);

  // Cell table (rows and columns from 1)
  void GetRow(CString& fTarget, int32 fRow);
  int16 GetCellAsCString(CString& fTarget, int32 fColumn, int32 fRow, int16 fUnescape);
  int16 SetCellAsCString(const CString& fString, int32 fColumn, int32 fRow);
  // "\#" and the decimal code in three digits for each delimiter byte and for a backslash that
  // begins such a form, so every text comes back as itself. A text is left as it is when a
  // delimiter is one of those characters (the form would split its cell): SetCell and
  // AppendCell with escaping then change nothing.
  void EscapeDelimiters(CString* fTarget);
  void UnescapeDelimiters(CString* fTarget);
  CString* NewCellTemporary(int32 fColumn, int32 fRow);
  char GetRowDelimiter() const { return mRowDelimiter; }

private:
  void Init();
  bool InitWithBuffer(int32 fLength);
  bool InitWithText(const char* fText);
  int16 EnsureCapacity(int32 fLength, int32 fSlack);
  int16 ResizeBlock(int32 fBytes);
  void RefreshText();
  int16 Classify(int (*fTest)(int));
  void MapCase(int (*fMap)(int));
  int16 ConvertWide(const void* fSource, uint32 fCodePage);
  int16 NarrowWide(const uchar16* fSource, uint32 fCodePage, int16 fEmptyOnZero);
  void TurnIntoPrefixed();

  char* mText;
  int32 mEncoding;
  CTextBlock<kStringInlineBytes> mBlock;  // mText points into it; null after a failed construction
  CB_RecordStack* mTemporaries;
  int16 mGrow;
  char mColumnDelimiter;
  char mRowDelimiter;
};

// Walks a table string row by row; the row count leaves out an empty last row.
struct CStringRowIterator {
  explicit CStringRowIterator(CString& fTable);
  CString* mTable;
  int32 mColumns;
  int32 mRows;
  int32 mColumn;
  int32 mRow;
};

// The offset of the fIndex-th field (from 1), or -1; fLength gets its length (-1 when it does not
// end within kMaxFieldLength bytes).
int32 ZFK_ScanField(int32& fLength, const char* fText, int32 fIndex, char fDelimiter, char fStop);

// INI-style text: "[section]" lines (the whole line) and "key=value" entries ended by CR LF.
// ZFK_IniSetValue refuses (29007, text unchanged) what the lines cannot carry: a line break in
// the section or the value, a blank, TAB, "=" or leading "[" in the key.
void ZFK_IniGetValue(const char* fSection, const char* fKey, const char* fDefault, CString& fOut,
                     CString& fText);
ZFKErr ZFK_IniSetValue(const char* fSection, const char* fKey, const char* fValue, CString& fText);
