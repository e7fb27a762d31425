#pragma once
// A stream on a file. Writing a whole stream (no append bit) goes to a temporary file beside the
// target, which replaces the target only when Close finds every write and the close succeeded:
// a failed write never leaves a half-written file in the target's place.
#include "UStream.h"
#include "UFile.h"

class CStreamFile : public CStream {
public:
  CStreamFile(const char* path, uint32 modeBits = 0);
  ~CStreamFile() override;  // closes the file; an unfinished replacement is discarded

  int16 OpenRead(const char* path) override;   // path or null; 1 when the file opened
  int16 OpenWrite(const char* path) override;  // path or null; 1 when opened and header written
  int16 Close() override;                      // 1 when the file layer answered 0
  int16 ReadRaw(void* buffer, int32 count) override;
  int16 WriteRaw(const void* buffer, int32 count) override;
  int32 GetRemaining() override;
  int16 SetPos(int32 position) override;
  int32 GetPos() override;


private:
  CFile mFile;
  int32 mLength;  // file length, kept by the stream so GetRemaining costs no system call
  int32 mPos;
};
