/*
 * Wraps one memory block, held by value, so that callers reach it only through virtual calls and
 * it ends with its object.
 */
#include "IUNI_Handle.h"

// Needs an object made with new; the pointer is dead afterwards.
void IUNI_Handle::Release() { delete this; }

// Hosts read the answer as yes/no: 1 when the bytes were appended.
int16 IUNI_Handle::Append(const void* fBytes, int32 fLength, int32 fFlag) {
  return mHandle.Append(fBytes, fLength, fFlag) ? 1 : 0;
}

void* IUNI_Handle::GetData() { return mHandle.GetData(); }
int32 IUNI_Handle::GetSize() { return mHandle.GetSize(); }
void IUNI_Handle::Dispose() { mHandle.Dispose(); }
// Unlike Append, this and the two below pass on the block's own result.
int16 IUNI_Handle::SetFromBytes(const void* fBytes, int32 fLength) { return mHandle.SetFromBytes(fBytes, fLength); }
int16 IUNI_Handle::SetSize(int32 fSize) { return mHandle.SetSize(fSize); }
int16 IUNI_Handle::RemoveBytes(int32 fOffset, int32 fCount) { return mHandle.RemoveBytes(fOffset, fCount); }
