#pragma once
// Rows decoded ahead on threads of their own while the caller hands the last chunk on: the
// decode and the preview's work overlap. The reader says how a chunk of rows is read; each
// decoder thread calls it with its own number, so a reader may give each its own handle on the
// file. The buffers, one more than there are decoders, are used in turn: a decoder takes a free
// one, then the next chunk's number, so chunk k goes where chunk k - buffers was and that one has
// been handed back (taking a buffer fixed by chunk number before its turn could leave it to the
// wrong chunk and wait forever). The caller takes every chunk in order up to the end or a
// failure, after which the threads have ended and the file is the caller's again.
#include "UOS_Thread.h"
#include "UZFKTypes.h"

#include <windows.h>

#include <atomic>
#include <vector>

class CRowsAhead {
public:
  // The smallest chunk worth decoding ahead: below it, handing chunks between threads costs more
  // than it saves.
  static constexpr size_t kMinChunkBytes = (size_t)1 << 20;

  class CReader {
  public:
    virtual ~CReader() = default;
    // Reads fN rows from row fY into fTo on decoder fDecoder's thread: the number read, which
    // is fN but at a failure, where the picture ends.
    virtual uint32 Read(uint32 fDecoder, uint32 fY, uint32 fN, uint8* fTo) = 0;
  };

  // fDecoders (1 or 2) threads read chunks of fChunkRows rows of fRowBytes each, of fH rows in
  // all; fReader must outlive this.
  CRowsAhead(CReader& fReader, uint32 fDecoders, uint32 fChunkRows, uint32 fH, size_t fRowBytes);
  ~CRowsAhead();
  [[nodiscard]] bool Start();

  // The next chunk: its rows and first row; false at the end or at a chunk that failed (fY its
  // first row), the threads then ended. Each call hands the chunk before it back.
  bool Next(const uint8*& fRows, uint32& fY, uint32& fCount);

private:
  struct SSlot {
    std::vector<uint8> rows;
    uint32 count = 0;
    HANDLE filled = nullptr;
  };
  struct SDecoder {
    CRowsAhead* self;
    uint32 number;
    COS_Thread thread;
  };

  void Stop();
  static void Decode(void* fDecoder);
  void DecodeAll(uint32 fDecoder);

  CReader& mReader;
  const uint32 mChunkRows, mH;
  SDecoder mDecoders[2];
  const uint32 mDecoderCount;
  std::vector<SSlot> mSlots;
  HANDLE mFree = nullptr, mStop = nullptr;
  std::atomic<uint32> mNext{0};
  uint32 mStarted = 0, mTaken = 0, mY = 0;
  bool mLast = false;
};
