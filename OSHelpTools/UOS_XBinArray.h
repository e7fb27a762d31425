#pragma once
// A file embedded in the module as an "XBIN" resource: an item tree holding the file's bytes
// (item 3), its name (4), the resource's key name (2) and its id (1).
#include "UZFKObject.h"
#include "UZFKTypes.h"

class CB_LLArray;
class COS_Handle;

enum { kXBinId = 1, kXBinKeyName = 2, kXBinData = 3, kXBinFileName = 4 };

class COS_XBinArray : public virtual CZFKObject {
public:
  COS_XBinArray();
  ~COS_XBinArray() override;

  // Replaces the tree by the module's XBIN resource of that id: 0, 29003 when it is missing,
  // -39 when its bytes are no tree; on failure the previous tree stays.
  int16 LoadResource(int32 fId);
  int16 GetData(COS_Handle& fOut);  // the embedded bytes: 0, or 29002 without them
  CB_LLArray* GetTree() const { return mTree; }

private:
  CB_LLArray* mTree;
};
