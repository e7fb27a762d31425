#pragma once
// The framework's byte file on the C library's buffered files, in the style of the classic file
// calls (create with creator and type, open, read and write with a count in and out). Results are
// 16-bit codes: -108 create or open failed (or a file too large for a memory block), -39 nothing
// read, -36 size, position or write failed, -47 not open for writing. Sizes and positions are
// 64-bit; paths of any length are handed to the system in their long form.
#include "UZFKObject.h"
#include "UZFKTypes.h"
#include "UString.h"

#include <cstdio>

class COS_Handle;

class CFile : public virtual CZFKObject {
public:
  CFile();
  explicit CFile(const char* path);
  ~CFile() override;  // closes a file that is still open (Close)

  const char* GetPath() const;
  int16 SetPath(const char* path);  // takes and resolves the path; 0 or the resolver's error

  int16 Create(const char* creator, const char* type);  // makes a missing file; stays closed
  int16 Open(int16 mode);          // 1 read; 2, 3, 4 read and write an existing file
  // Opens a new temporary file beside the path for writing; Close then renames it over the
  // path, but only when every write succeeded, so the old file survives any failure.
  int16 OpenReplace();
  int16 Close();                   // 0, or the error of a write, the flush, close or replacement
  void Discard();                  // closes; an open replacement is dropped, the target kept
  bool IsOpen() const { return mFile != nullptr; }

  int16 Read(int32& count, void* buffer);            // -39 when nothing could be read
  // One line: LF, CR and CR LF each end a line, which is delivered with one closing CR
  // (endedWithCR 1). A line longer than kMaxLine bytes is cut; the rest is the next line.
  int16 ReadLine(CString& line, uint8* endedWithCR);
  int16 Write(int32& count, const void* data);       // -36 when fewer bytes were written
  int16 WriteString(CString& text);
  int16 Printf(const char* format, ...);
  int64 GetEOF();                  // file size (position kept); 0 when closed
  int16 SetEOF(int64 size);        // -36 when the file cannot be cut or extended
  int16 SetFPos(int64 position);   // -36 on failure
  int64 GetFPos();
  int16 Flush();                   // -36 when the buffers cannot be written
  int16 ReadAll(COS_Handle& out);  // the bytes from the position to the end; -108 over 2 GiB
  // count bytes (negative: up to the end) from the position into the text, which is sized first
  // and ended after the bytes read: -108 when it cannot be sized, else Read's answer.
  int16 ReadIntoString(CString& text, int32 count);

  enum { kMaxLine = 65536 };

private:
  bool TakeLineEnd(int c);

  CString mPath;
  FILE* mFile;
  CString mTempPath;   // the temporary file of OpenReplace, empty otherwise
  int16 mWriteError;   // first failed write since the file was opened
  bool mLastOpWrite;   // the C library needs a seek between a write and a read
};
