/*
 * Loads an item tree from a module resource and hands out the bytes stored in it; LoadResource
 * fills the tree that GetData then reads.
 */
#include "UOS_XBinArray.h"

#include <new>

#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_HelpTools.h"

COS_XBinArray::COS_XBinArray() : mTree(new (std::nothrow) CB_LLArray()) {
  if (ZFK_CheckNewObject(mTree, __FILE__, __LINE__)) {
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    mConstructFailed = 1;
  }
}

COS_XBinArray::~COS_XBinArray() { delete mTree; }

int16 COS_XBinArray::LoadResource(int32 fId) {
  COS_DisposeHandle bytes;
  if (!OS_LoadResourceData(bytes, fId, "XBIN", 0)) return errFailed;
  CB_LLArray* tree = bytes.ToArray();
  if (!tree) return errEndOfFile;
  delete mTree;
  mTree = tree;
  return 0;
}

int16 COS_XBinArray::GetData(COS_Handle& fOut) {
  // The type is checked along with the number, so an item 3 that is no stream handle counts as
  // missing.
  if (!mTree || !mTree->FindItemOfType(kXBinData, kLLType_StreamHandle)) return errPointerNULL;
  return mTree->GetStreamHandle(kXBinData, fOut) ? errNoErr : errPointerNULL;
}
