/*
 * Decoder threads fill a ring of row buffers while the calling thread empties it in picture order.
 * The semaphore mFree counts the buffers a decoder may take, and each slot's own semaphore tells
 * Next that its chunk is there. Start must succeed before Next is called, since Next waits without
 * a time limit.
 */
#include "URowsAhead.h"

#include <algorithm>

CRowsAhead::CRowsAhead(CReader& fReader, uint32 fDecoders, uint32 fChunkRows, uint32 fH, size_t fRowBytes)
    : mReader(fReader), mChunkRows(fChunkRows), mH(fH), mDecoders{{this, 0, {}}, {this, 1, {}}},
      mDecoderCount(std::clamp<uint32>(fDecoders, 1, 2)), mSlots(mDecoderCount + 1) {
  for (SSlot& slot : mSlots) {
    slot.rows.resize(fRowBytes * fChunkRows);
    slot.filled = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  }
  mFree = CreateSemaphoreW(nullptr, (LONG)mSlots.size(), (LONG)mSlots.size(), nullptr);
  // Manual reset: one SetEvent reaches every decoder and stays set for one that comes to wait
  // later.
  mStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CRowsAhead::~CRowsAhead() {
  Stop();
  for (SSlot& slot : mSlots)
    if (slot.filled) CloseHandle(slot.filled);
  if (mFree) CloseHandle(mFree);
  if (mStop) CloseHandle(mStop);
}

bool CRowsAhead::Start() {
  if (!mFree || !mStop) return false;
  for (const SSlot& slot : mSlots)
    if (!slot.filled) return false;
  for (; mStarted < mDecoderCount; ++mStarted)
    if (mDecoders[mStarted].thread.Start(Decode, &mDecoders[mStarted]) != 0) {
      Stop();
      return false;
    }
  return true;
}

bool CRowsAhead::Next(const uint8*& fRows, uint32& fY, uint32& fCount) {
  if (mTaken) ReleaseSemaphore(mFree, 1, nullptr);
  fY = mY;
  fCount = 0;
  if (!mLast && mY < mH) {
    const SSlot& slot = mSlots[mTaken++ % mSlots.size()];
    WaitForSingleObject(slot.filled, INFINITE);
    fRows = slot.rows.data();
    fCount = slot.count;
    mY += fCount;
    // Measured from fY, as mY has already moved on: with 2500 rows in chunks of 1000, the third
    // chunk's 500 rows are full, not short.
    mLast = fCount < std::min(mChunkRows, mH - fY);  // its decoder has ended
  }
  if (!fCount) Stop();
  return fCount > 0;
}

// Ends the decoders, wherever they wait.
void CRowsAhead::Stop() {
  if (mStop) SetEvent(mStop);
  // Counting mStarted down to 0 lets the destructor call this again harmlessly.
  for (; mStarted > 0; --mStarted) mDecoders[mStarted - 1].thread.Wait(-1);
}

void CRowsAhead::Decode(void* fDecoder) {
  SDecoder& d = *static_cast<SDecoder*>(fDecoder);
  d.self->DecodeAll(d.number);
}

// The next chunk not taken, again and again, to the end or the first one short.
void CRowsAhead::DecodeAll(uint32 fDecoder) {
  const HANDLE wait[2] = {mStop, mFree};
  // mStop comes first in the array, so it wins when a buffer is free as well.
  while (WaitForMultipleObjects(2, wait, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    const uint64 k = mNext++;
    if (k * mChunkRows >= mH) return;
    SSlot& slot = mSlots[k % mSlots.size()];
    const uint32 y = (uint32)(k * mChunkRows), n = std::min(mChunkRows, mH - y);
    slot.count = mReader.Read(fDecoder, y, n, slot.rows.data());
    // Posted for a short or empty chunk too, or Next would wait forever for it.
    ReleaseSemaphore(slot.filled, 1, nullptr);
    if (slot.count < n) return;
  }
}
