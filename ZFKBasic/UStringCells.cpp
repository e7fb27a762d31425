// CString: character sets, search and replace, and the cell table held in the text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "UString.h"
#include "UB_RecordStack.h"
#include "UStringTools.h"

namespace {

const int32 kTemporaryTag = ZFK_FourCC("cstr");

// Folds A to Z only, whatever the locale, so bytes above 127 and other letters are compared
// exactly.
int FoldAZ(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The test of fByte is needed because strchr also finds the terminating zero of the set. Without
// it a zero byte would count as a member of every set. A null set has no members.
bool InSet(const char* fSet, char fByte) { return fSet && fByte && strchr(fSet, fByte); }

bool SameBytes(const char* fFirst, const char* fSecond, int32 fLength, int16 fIgnoreCase) {
  if (!fIgnoreCase) return memcmp(fFirst, fSecond, fLength) == 0;
  for (int32 i = 0; i < fLength; i++)
    if (FoldAZ((unsigned char)fFirst[i]) != FoldAZ((unsigned char)fSecond[i])) return false;
  return true;
}

// The first place of fFind (fFindLength > 0) in fText (fLength bytes) at or after fFrom, or -1.
int32 FindIn(const char* fText, int32 fLength, int32 fFrom, const char* fFind, int32 fFindLength, int16 fIgnoreCase) {
  // The sum is made in int64, so a start near INT32_MAX cannot overflow. A start beyond the last
  // possible place skips the loop and gives -1.
  for (int32 i = fFrom; (int64)i + fFindLength <= fLength; i++)
    if (SameBytes(fText + i, fFind, fFindLength, fIgnoreCase)) return i;
  return -1;
}

int32 CountByte(const char* fText, int32 fLength, char fByte) {
  int32 n = 0;
  for (int32 i = 0; i < fLength; i++)
    if (fText[i] == fByte) n++;
  return n;
}

// A row of any length (a row is not one field: only its cells are held to kMaxFieldLength).
bool RowSpan(const char* fText, int32 fRow, char fDelimiter, int32& fStart, int32& fLength) {
  // Without a stop byte the row ends at its delimiter or at the end of the text. The start is -1
  // when the text has fewer rows than fRow.
  fStart = ZFK_ScanField(fLength, fText, fRow, fDelimiter, 0);
  if (fStart < 0) return false;
  if (fLength < 0) fLength = (int32)(strchr(fText + fStart, fDelimiter) - (fText + fStart));
  return true;
}

// fCount copies of fByte inserted at fAt in one growth; 0 when they cannot be.
int16 InsertRun(CString& fText, int32 fAt, char fByte, int64 fCount) {
  // A zero byte would end the text instead of filling it, so a delimiter of 0 is refused. The
  // count is tested as int64 before the casts below narrow it.
  if (!fByte || fCount <= 0 || fCount > INT32_MAX - 512) return 0;
  CString run(nullptr, (int32)fCount, 0);
  if (run.mConstructFailed) return 0;
  memset(run.Get(), fByte, (size_t)fCount);
  return fText.ReplaceRange(fAt, 0, run.Get(), (int32)fCount);
}

// Cell texts escaped or unescaped in one pass. The escape form of a byte is "\#" and its
// decimal code in three digits; escaped are both delimiters and a backslash that begins such a
// form, so a text that holds an escape form comes back as itself.
bool NeedsEscape(const char* p, char fColumn, char fRow) {
  // p[1] is read only when p[0] is a backslash, so at the end of the text it is at worst the
  // terminating zero.
  return *p == fColumn || (fRow && *p == fRow) || (p[0] == '\\' && p[1] == '#');
}

// The byte an escape form at p stands for, or 0 when p holds none of ours.
char EscapedByte(const char* p, char fColumn, char fRow) {
  if (p[0] != '\\' || p[1] != '#') return 0;
  int code = 0;
  for (int i = 2; i < 5; i++) {
    // The digit test also stops at the terminating zero, so a form cut short by the end of the
    // text is never read past its end.
    if (p[i] < '0' || p[i] > '9') return 0;
    code = code * 10 + (p[i] - '0');
  }
  // Three digits reach 999, and codes from 256 up are no byte. With ";" as a delimiter "\#059"
  // gives ";", while "\#065" stays as it is because "A" is neither a delimiter nor a backslash.
  char byte = code < 256 ? (char)code : 0;
  return byte && (byte == fColumn || (fRow && byte == fRow) || byte == '\\') ? byte : 0;
}

// 0 (the text unchanged) when memory is short, or when a delimiter is one of the escape form's
// own characters: the escaped text would then split its cell.
int16 RecodeCell(CString& fText, char fColumn, char fRow, bool fEscape) {
  const char* text = fText.Get();
  if (!text) return 0;
  // The walk cuts the text into pieces and hands each to put. It runs twice with the same
  // decisions, first to measure and then to write, so the buffer made in between fits exactly.
  auto walk = [&](auto put) {
    for (const char* p = text; *p;) {
      char byte = fEscape ? 0 : EscapedByte(p, fColumn, fRow);
      if (fEscape && NeedsEscape(p, fColumn, fRow)) {
        char code[8];
        // The cast to uint8 keeps bytes above 127 positive, so every code has exactly three digits
        // and the form five bytes. ";" (59) becomes "\#059".
        snprintf(code, sizeof code, "\\#%.3ld", (long)(uint8)*p++);
        put(code, 5);
      } else if (byte) {
        put(&byte, 1);
        p += 5;
      } else {
        put(p++, 1);
      }
    }
  };
  int64 length = 0;
  bool carried = true;
  walk([&](const char* fPiece, int32 fCount) {
    length += fCount;
    // Only an escape form is longer than one byte, so only forms are searched for a delimiter.
    // With "0" as the column delimiter, the "0" in "\#059" would split the cell.
    for (int32 i = 0; fCount > 1 && i < fCount; i++)
      if (fPiece[i] == fColumn || (fRow && fPiece[i] == fRow)) carried = false;
  });
  if (!carried || length > INT32_MAX - 512) return 0;
  // Each escape adds four bytes and each unescape removes four, and one pass does only one of the
  // two. An equal length therefore means that no byte was recoded.
  if (length == fText.GetLength()) return 1;  // nothing to change
  CString out(nullptr, (int32)length, 0);
  if (out.mConstructFailed) return 0;
  char* at = out.Get();
  walk([&](const char* fPiece, int32 fCount) {
    memcpy(at, fPiece, fCount);
    at += fCount;
  });
  *at = 0;
  return fText.ReplaceRange(0, -1, out.Get(), (int32)length);
}

}  // namespace

// Finds field fIndex, counted from 1, and returns its offset, or -1 when the text or the stop byte
// ends first. In "a;bc;d" field 2 gives start 2 and length 2. A field longer than kMaxFieldLength
// still returns its start but leaves fLength at -1, so callers have to test both.
int32 ZFK_ScanField(int32& fLength, const char* fText, int32 fIndex, char fDelimiter, char fStop) {
  fLength = -1;
  if (!fText || fIndex < 1) return -1;
  int32 start = 0;
  for (int32 passed = 0; passed < fIndex - 1; start++) {
    char c = fText[start];
    // The end is tested before the delimiter, so a delimiter of 0 cannot carry the scan beyond the
    // text. Only field 1 exists then.
    if (c == 0 || c == fStop) return -1;
    if (c == fDelimiter) passed++;
  }
  for (int32 i = start; i - start <= kMaxFieldLength; i++) {
    char c = fText[i];
    if (c == fDelimiter || c == fStop || c == 0) {
      fLength = i - start;
      break;
    }
  }
  return start;
}

// ---------------------------------------------------------------------------------------------
// Character sets

int32 CString::FindFirstOf(const char* fSet) {
  for (int32 i = 0; mText[i]; i++)
    if (InSet(fSet, mText[i])) return i;
  return -1;
}

int32 CString::FindLastOf(const char* fSet, int32 fStart) {
  int32 last = GetLength() - 1;
  // A start outside the text means the last byte. In an empty text last is -1 and the loop does
  // not run.
  if (fStart < 0 || fStart > last) fStart = last;
  for (int32 i = fStart; i >= 0; i--)
    if (InSet(fSet, mText[i])) return i;
  return -1;
}

// With a null set no byte is a member, so a text that is not empty answers 0.
int32 CString::FindFirstNotOf(const char* fSet) {
  for (int32 i = 0; mText[i]; i++)
    if (!InSet(fSet, mText[i])) return i;
  return -1;
}

int32 CString::FindLastNotOf(const char* fSet) {
  for (int32 i = GetLength() - 1; i >= 0; i--)
    if (!InSet(fSet, mText[i])) return i;
  return -1;
}

void CString::ReplaceCharsBy(const char* fSet, char fByte) {
  for (char* p = mText; *p; p++)
    if (InSet(fSet, *p)) {
      *p = fByte;
      // A zero byte cuts the text at the first hit. Without the break the walk would go on into
      // the bytes behind the new end.
      if (!fByte) break;
    }
}

void CString::ReplaceChars(const char* fSourceSet, const char* fTargetSet) {
  if (!fSourceSet || !fTargetSet) return;
  // Byte n of the source set becomes byte n of the target set, and source bytes without a partner
  // stay. "abc" to "xy" leaves "c" alone. Each byte is looked up once, so "ab" to "ba" swaps the
  // two.
  int32 pairs = ZFK_StrLen(fTargetSet);
  for (char* p = mText; *p; p++) {
    const char* hit = strchr(fSourceSet, *p);
    if (hit && hit - fSourceSet < pairs) *p = fTargetSet[hit - fSourceSet];
  }
}

// A text made only of set bytes is left as it is.
void CString::Trim(const char* fSet) {
  int32 first = FindFirstNotOf(fSet);
  if (first < 0) return;
  // The right end is cut first because that moves no byte, so first stays valid for DeleteLeft. "
  // ab " has first 1 and last 2, is cut at 3 and then loses one byte on the left.
  mText[FindLastNotOf(fSet) + 1] = 0;
  DeleteLeft(first);
}

// ---------------------------------------------------------------------------------------------
// Search and replace

int32 CString::Find(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase) {
  if (!fText) return -1;
  if (fLength < 0) fLength = ZFK_StrLen(fText);
  if (fFrom < 0) fFrom = 0;
  int32 length = GetLength();
  // An empty search text never matches, which also keeps the promise FindIn needs of a length
  // above 0.
  if (fLength == 0) return -1;
  return FindIn(mText, length, fFrom, fText, fLength, fIgnoreCase);
}

int32 CString::FindReverse(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase) {
  if (!fText) return -1;
  if (fLength < 0) fLength = ZFK_StrLen(fText);
  int32 length = GetLength();
  // A start behind the end of the text is refused, while one merely too near the end for a whole
  // match is moved back below.
  if (fLength == 0 || length < fLength || length < fFrom) return -1;
  // A negative start means the last possible place. For "bc" in "abcabc" that is 6 - 2 = 4, which
  // matches; a start of 3 goes down to the match at 1.
  if (fFrom < 0 || fFrom > length - fLength) fFrom = length - fLength;
  for (int32 i = fFrom; i >= 0; i--)
    if (SameBytes(mText + i, fText, fLength, fIgnoreCase)) return i;
  return -1;
}

int32 CString::ReplaceAt(int32 fFrom, const char* fFind, int32 fFindLength, const char* fReplacement,
                         int32 fReplacementLength, int16 fIgnoreCase) {
  if (fFindLength < 0) fFindLength = ZFK_StrLen(fFind);
  if (fReplacementLength < 0) fReplacementLength = ZFK_StrLen(fReplacement);
  if (!fReplacement) fReplacementLength = 0;
  if (fFindLength == 0) return -1;
  int32 at = fFrom;
  // With a null fFind nothing is searched: the fFindLength bytes at fFrom are replaced, provided
  // they lie inside the text.
  if (fFind) {
    at = Find(fFrom, fFind, fFindLength, fIgnoreCase);
  } else if (fFrom < 0 || fFrom + fFindLength > GetLength()) {
    at = -1;
  }
  if (at < 0) return -1;
  if (!ReplaceRange(at, fFindLength, fReplacement, fReplacementLength)) return -1;
  // The answer is the offset behind the replacement, so a caller who goes on from there does not
  // match inside the inserted text. Replacing "-" by "--" in "a-b" gives 3.
  return at + fReplacementLength;
}

int32 CString::Replace(int32 fFrom, const char* fFind, const char* fReplacement, int16 fIgnoreCase) {
  return ReplaceAt(fFrom, fFind, -1, fReplacement, -1, fIgnoreCase);
}

// Two passes, so that the work is linear in the text however many places match: the places
// are counted, then the new text is put together once at its final length. The text stays as
// it was when memory runs out (answer 0).
int32 CString::ReplaceAll(int32 fFrom, const char* fFind, const char* fReplacement, int16 fIgnoreCase) {
  if (!fFind || !*fFind || !mText) return 0;
  const char* replacement = fReplacement ? fReplacement : "";
  int32 findLength = ZFK_StrLen(fFind), replacementLength = ZFK_StrLen(replacement);
  int32 length = GetLength(), from = fFrom < 0 ? 0 : fFrom;
  // Both passes search the unchanged mText and go on behind each hit, so they find the same places
  // and matches do not overlap: "aaa" holds "aa" once. mText must not change before the last line.
  auto next = [&](int32 fAt) { return FindIn(mText, length, fAt, fFind, findLength, fIgnoreCase); };
  int32 count = 0;
  for (int32 at = next(from); at >= 0; at = next(at + findLength)) count++;
  // The product is made in int64, because many matches with a long replacement can exceed int32
  // before the limit is tested.
  int64 newLength = length + int64(count) * (replacementLength - findLength);
  CString out;
  if (count == 0 || newLength > INT32_MAX - 8 || !out.EnsureCapacity((int32)newLength, 0)) return 0;
  char* to = out.mText;
  int32 done = 0;
  for (int32 at = next(from); at >= 0; at = next(at + findLength)) {
    // done is the offset behind the last match. Each round copies the untouched bytes from there
    // up to the next match and then the replacement.
    memcpy(to, mText + done, at - done);
    memcpy(to + at - done, replacement, replacementLength);
    to += at - done + replacementLength;
    done = at + findLength;
  }
  // The extra byte is the terminating zero of the old text.
  memcpy(to, mText + done, length - done + 1);
  return ReplaceRange(0, -1, out.mText, (int32)newLength) ? count : 0;
}

int32 CString::CutAtLast(int32 fFrom, const char* fText, int32 fLength, int16 fIgnoreCase) {
  int32 at = FindReverse(fFrom, fText, fLength, fIgnoreCase);
  // The found text goes too, together with all that follows it. Without a match the text stays
  // whole and the answer is -1.
  if (at >= 0) mText[at] = 0;
  return at;
}

int16 CString::GetToken(CString& fTarget, int32 fIndex, const char* fDelimiter, const char* fStop) {
  int32 length;
  int32 start = ZFK_ScanField(length, mText, fIndex, fDelimiter ? fDelimiter[0] : 0, fStop ? fStop[0] : 0);
  // A token longer than kMaxFieldLength is answered like a missing one, and in both cases fTarget
  // keeps its old text.
  if (start < 0 || length < 0) return 0;
  fTarget.SetFromBuffer(mText, start, length);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Cell table

int16 CString::GetRowRange(int32 fRow, int32& fStart, int32& fLength) {
  fStart = ZFK_ScanField(fLength, mText, fRow, mRowDelimiter, 0);
  // Unlike RowSpan, this refuses a row longer than kMaxFieldLength. Cells of such a row may still
  // be reached through GetCellRange.
  if (fStart >= 0 && fLength >= 0) return 1;
  fStart = -1;
  fLength = 0;
  return 0;
}

int16 CString::GetCellRange(int32 fColumn, int32 fRow, int32& fStart, int32& fLength) {
  int32 rowStart, rowLength;
  if (RowSpan(mText, fRow, mRowDelimiter, rowStart, rowLength)) {
    // The row delimiter is the stop byte, so a column beyond the row's last cell is missing and
    // not taken from the next row. With ";" and "|" as delimiters, cell 2 of row 2 in "a;b|c;d" is
    // found at 4 + 2 = 6.
    int32 start = ZFK_ScanField(fLength, mText + rowStart, fColumn, mColumnDelimiter, mRowDelimiter);
    if (start >= 0 && fLength >= 0) {
      fStart = rowStart + start;
      return 1;
    }
  }
  fStart = -1;
  fLength = 0;
  return 0;
}

// An empty cell exists; only a column or row outside the table, or a cell beyond kMaxFieldLength,
// answers 0.
int16 CString::HasCell(int32 fColumn, int32 fRow) {
  int32 start, length;
  return GetCellRange(fColumn, fRow, start, length);
}

// An empty text has one row, and a row delimiter at the end counts an empty row behind it: "a|b|"
// has three.
int32 CString::CountRows() { return 1 + CountByte(mText, GetLength(), mRowDelimiter); }

int32 CString::CountColumns(int32 fRow) {
  int32 start, length;
  // A negative row means the first one, whereas row 0 does not exist and gives -1.
  if (!RowSpan(mText, fRow < 0 ? 1 : fRow, mRowDelimiter, start, length)) return -1;
  return 1 + CountByte(mText + start, length, mColumnDelimiter);
}

void CString::GetRow(CString& fTarget, int32 fRow) {
  fTarget.Clear();
  int32 start, length;
  if (GetRowRange(fRow, start, length)) fTarget.SetFromBuffer(mText, start, length);
}

int16 CString::GetCellAsCString(CString& fTarget, int32 fColumn, int32 fRow, int16 fUnescape) {
  fTarget.Clear();
  int32 start, length;
  if (!GetCellRange(fColumn, fRow, start, length)) return 0;
  fTarget.SetFromBuffer(mText, start, length);
  // The call is made on the table and not on fTarget, so the table's delimiters decide what is
  // unescaped.
  if (fUnescape) UnescapeDelimiters(&fTarget);
  return 1;
}

// fBuffer must hold the unescaped cell and its terminating zero. kMaxFieldLength + 1 bytes are
// enough, since longer cells are not found and unescaping only shortens. A missing cell gives an
// empty text.
void CString::GetCellText(char* fBuffer, int32 fColumn, int32 fRow) {
  fBuffer[0] = 0;
  CString cell;
  if (GetCellAsCString(cell, fColumn, fRow, 1)) memcpy(fBuffer, cell.Get(), cell.GetLength() + 1);
}

// Makes a string that the table owns until FreeTemporaries. The stack is made at the first use and
// holds pointers, not the strings themselves. A missing cell gives an empty string; null means
// that memory ran out.
CString* CString::NewCellTemporary(int32 fColumn, int32 fRow) {
  if (!mTemporaries) {
    mTemporaries = new (std::nothrow) CB_RecordStack(kTemporaryTag, (int32)sizeof(CString*));
    if (ZFK_CheckNewObject(mTemporaries, __FILE__, __LINE__)) return nullptr;
  }
  CString* cell = new (std::nothrow) CString();
  if (ZFK_CheckNewObject(cell, __FILE__, __LINE__)) return nullptr;
  GetCellAsCString(*cell, fColumn, fRow, 1);
  int16 ok;
  mTemporaries->PushObject(&cell, ok);
  if (!ok) {
    // The stack did not take the pointer, so nobody else would delete the string.
    delete cell;
    return nullptr;
  }
  return cell;
}

// Ends the life of every text handed out by GetCellPtr. The emptied stack is kept for the next
// temporaries.
void CString::FreeTemporaries() {
  if (!mTemporaries) return;
  while (!mTemporaries->IsEmpty()) {
    CString* cell = nullptr;
    int32 tag;
    int16 ok;
    mTemporaries->Pop(&cell, tag, ok);
    // A failed Pop may leave the stack as it was, and the loop would then not end.
    if (!ok) break;
    delete cell;
  }
}

// The pointer stays valid until FreeTemporaries. Each call makes another string, even for the same
// cell, so long loops should free them in between.
const char* CString::GetCellPtr(int32 fColumn, int32 fRow) {
  CString* cell = NewCellTemporary(fColumn, fRow);
  return cell ? cell->Get() : "";
}

int32 CString::GetCellLong(int32 fColumn, int32 fRow) {
  CString cell;
  GetCellAsCString(cell, fColumn, fRow, 1);
  return cell.ToLong();
}

// Equal means the whole cell equals the whole text.
int16 CString::CellEquals(const char* fText, int32 fColumn, int32 fRow) {
  int32 start, length;
  if (!fText || !GetCellRange(fColumn, fRow, start, length)) return 0;
  // The stored bytes are compared without unescaping, so a cell written with escape forms equals
  // only the escaped text.
  return ZFK_StrLen(fText) == length && memcmp(mText + start, fText, length) == 0 ? 1 : 0;
}

// The missing row delimiters, then the missing column delimiters behind the row's last cell,
// each run inserted at once.
int32 CString::MakeCell(int32 fColumn, int32 fRow) {
  int32 rows = CountRows();
  // One delimiter more than the row needs is inserted, so a row made here is also closed. For cell
  // 3 of row 2 in "a" this gives "a||", and the step below makes it "a|;;;|".
  if (fRow >= rows) InsertRun(*this, GetLength(), mRowDelimiter, (int64)fRow - rows + 1);
  int32 columns = CountColumns(fRow);
  int32 start, length;
  // The run goes behind the row's last cell, before its row delimiter, so later rows only move.
  // Cell fColumn gets a delimiter behind it, which is why the row then has fColumn + 1 columns.
  if (columns > 0 && fColumn >= columns && GetCellRange(columns, fRow, start, length) &&
      InsertRun(*this, start + length, mColumnDelimiter, (int64)fColumn - columns + 1))
    columns = fColumn + 1;
  return columns;
}

int16 CString::SetCell(const char* fText, int32 fColumn, int32 fRow, int16 fEscape) {
  CString text(fText);
  // The text is escaped in its own string before the table is touched, so a refused escape leaves
  // the table without new rows or columns.
  if (text.mConstructFailed || (fEscape && !RecodeCell(text, mColumnDelimiter, mRowDelimiter, true))) return 0;
  MakeCell(fColumn, fRow);
  int32 start, length;
  if (!GetCellRange(fColumn, fRow, start, length)) return 0;
  ReplaceRange(start, length, text.Get(), text.GetLength());
  return length ? 1 : 0;
}

int16 CString::SetCellLong(int32 fNumber, int32 fColumn, int32 fRow) {
  // The temporary string lives until the whole call has ended, so its pointer stays valid inside
  // SetCell.
  return SetCell(CString(fNumber).Get(), fColumn, fRow, 1);
}

int16 CString::SetCellAsCString(const CString& fString, int32 fColumn, int32 fRow) {
  return SetCell(const_cast<CString&>(fString).Get(), fColumn, fRow, 1);
}

void CString::AppendCell(const char* fText, int16 fEscape) {
  CString text(fText);
  if (text.mConstructFailed || (fEscape && !RecodeCell(text, mColumnDelimiter, mRowDelimiter, true))) return;
  int32 length = GetLength();
  char last = length ? mText[length - 1] : 0;
  // A text that ends inside a cell gets the delimiter before the new cell, any other gets it
  // behind: "a" plus "b" gives "a;b", while "a;" plus "b" gives "a;b;". The style the table began
  // with is thereby kept.
  if (length && last != mColumnDelimiter && last != mRowDelimiter) {
    AppendBytes(&mColumnDelimiter, 1);
    Append(text.Get());
  } else {
    Append(text.Get());
    AppendBytes(&mColumnDelimiter, 1);
  }
}

void CString::AppendCellLong(int32 fNumber) { AppendCell(CString(fNumber).Get(), 1); }

void CString::AppendCellString(const CString& fString, int16 fEscape) {
  AppendCell(const_cast<CString&>(fString).Get(), fEscape);
}

void CString::AppendRowDelimiter() { AppendBytes(&mRowDelimiter, 1); }

void CString::DeleteCells(int32 fColumn, int32 fRow, int32 fCount) {
  // A count of 0 removes the cells from fColumn up to, but not including, the row's last one. In
  // "a;b;" the last cell is the empty one behind the final delimiter.
  if (fCount == 0) fCount = CountColumns(fRow) - fColumn;
  int32 start, end, length;
  // The cell behind the removed ones must exist, because its start marks the end of the cut. In
  // "a;b;c;" removing one cell at column 2 cuts from 2 to 4 and leaves "a;c;".
  if (fCount < 0 || !GetCellRange(fColumn, fRow, start, length) || !GetCellRange(fColumn + fCount, fRow, end, length))
    return;
  ReplaceRange(start, end - start, "", 0);
}

void CString::DeleteRows(int32 fRow, int32 fCount) {
  int32 start, end, length;
  // The row behind the removed ones must exist too, so a last row goes only if a row delimiter
  // follows it: row 2 of "a|b|" can be deleted, that of "a|b" cannot. A count of 0 removes nothing
  // here.
  if (fCount < 0 || !GetRowRange(fRow, start, length) || !GetRowRange(fRow + fCount, end, length)) return;
  ReplaceRange(start, end - start, "", 0);
}

// Without a target the object's own text is recoded as a whole, including the delimiters between
// its cells.
void CString::EscapeDelimiters(CString* fTarget) {
  RecodeCell(fTarget ? *fTarget : *this, mColumnDelimiter, mRowDelimiter, true);
}

void CString::UnescapeDelimiters(CString* fTarget) {
  RecodeCell(fTarget ? *fTarget : *this, mColumnDelimiter, mRowDelimiter, false);
}

// Only the first byte of each string counts and null keeps the old delimiter. The text is not
// converted, so cells already in it are read with the new delimiters from then on.
void CString::SetDelimiters(const char* fColumn, const char* fRow) {
  if (fColumn) mColumnDelimiter = fColumn[0];
  if (fRow) mRowDelimiter = fRow[0];
}

// Each buffer needs room for two bytes; null skips that delimiter.
void CString::GetDelimiters(char* fColumn, char* fRow) {
  if (fColumn) {
    fColumn[0] = mColumnDelimiter;
    fColumn[1] = 0;
  }
  if (fRow) {
    fRow[0] = mRowDelimiter;
    fRow[1] = 0;
  }
}

void CString::GetDelimitersAsStrings(CString& fColumn, CString& fRow) {
  char column[2], row[2];
  GetDelimiters(column, row);
  fColumn.Assign(column);
  fRow.Assign(row);
}

void CString::CopyDelimiters(const CString& fOther) {
  mColumnDelimiter = fOther.mColumnDelimiter;
  mRowDelimiter = fOther.mRowDelimiter;
}

CStringRowIterator::CStringRowIterator(CString& fTable)
    : mTable(&fTable), mColumns(fTable.CountColumns(1)), mRows(fTable.CountRows()), mColumn(0), mRow(0) {
  int32 length = fTable.GetLength();
  // An empty text, or the empty row behind a final row delimiter, is not counted as a row: "a|b|"
  // gives 2 and an empty table 0. The column count is that of the first row alone.
  if (length == 0 || fTable.Get()[length - 1] == fTable.GetRowDelimiter()) mRows--;
}
