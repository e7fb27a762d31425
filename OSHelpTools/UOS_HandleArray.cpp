// The item tree's stream form in a memory block. Kept apart from the block itself so that a
// program using memory blocks does not link the item tree.
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UStreamHandle.h"

int16 COS_Handle::FromArray(CB_LLArray* tree) {
  if (!tree) {
    ZFK_SetLastError(errPointerNULL);
    return 0;
  }
  CStreamHandle stream;
  if (stream.mConstructFailed) return 0;
  int16 result = stream.OpenWrite(nullptr) ? tree->WriteItems(stream) : 0;
  if (result) result = SetFromBytes(stream.GetBytes(), stream.GetSize());
  stream.Close();
  return result;
}

CB_LLArray* COS_Handle::ToArray() const {
  CStreamHandle stream;
  if (stream.mConstructFailed || !stream.SetBytes(mData, mSize)) return nullptr;
  CB_LLArray* tree = new CB_LLArray();
  if (ZFK_CheckNewObject(tree, __FILE__, __LINE__)) return nullptr;
  stream.OpenRead(nullptr);
  if (stream.IsHeaderValid() && tree->ReadItems(stream)) {
    stream.Close();
    return tree;
  }
  delete tree;
  return nullptr;
}
