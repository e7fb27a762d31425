#pragma once
// The item tree behind a fixed table of virtual operations (factory type 44), for code that must
// not depend on the framework's classes: the host contract hands it across modules. Only the
// interface lives here; the factory makes the one implementation, CUNI_NodeTree. The slot order
// is a contract with the other deliverables. Every operation but Release and LoadFromHandle
// takes a tree first: null means the object's own tree, otherwise the given tree (a sub-array
// got earlier) is used.
#include "IUNI_Object.h"
#include "UZFKTypes.h"

class CB_LLArray;
class CString;
class IUNI_WString;
class IUNI_Handle;

class IUNI_NodeTree : public IUNI_Object {
public:
  // Release (slot 0) destroys the object, an owned tree with it.
  virtual CB_LLArray* AddArray(CB_LLArray* tree, int32 id) = 0;
  virtual CB_LLArray* GetArray(CB_LLArray* tree, int32 id) = 0;
  virtual CB_LLArray* GetOrAddArray(CB_LLArray* tree, int32 id) = 0;
  virtual int32 GetLong(CB_LLArray* tree, int32 id, int32 defaultValue) = 0;
  virtual int16 SetLong(CB_LLArray* tree, int32 id, int32 value) = 0;
  virtual int16 SetWString(CB_LLArray* tree, int32 id, const uchar16* text) = 0;
  virtual int16 GetWString(CB_LLArray* tree, int32 id, IUNI_WString* out) = 0;
  virtual int16 GetString(CB_LLArray* tree, int32 id, CString* out) = 0;
  virtual int16 SetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* bytes) = 0;
  virtual int16 GetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* out) = 0;
  virtual CB_LLArray* ResetCursor(CB_LLArray* tree) = 0;
  virtual CB_LLArray* NextArray(CB_LLArray* tree, int32 id, int32* outId) = 0;
  virtual int16 HasItem(CB_LLArray* tree, int32 id) = 0;
  virtual int16 Dump(CB_LLArray* tree, const char* path) = 0;  // 1; writes nothing
  virtual int16 DeleteItem(CB_LLArray* tree, int32 id) = 0;
  virtual int16 DeleteItems(CB_LLArray* tree, int32 id) = 0;
  virtual int16 FromXML(CB_LLArray* tree, CString* text) = 0;  // 0, or -1
  virtual int16 ToXML(CB_LLArray* tree, CString* out) = 0;     // 0 (out written), or -1
  // Replaces the own tree by one read from the bytes (stream header and items): 0; -39 for
  // bytes that do not read as a tree, which leave the own tree as it was.
  virtual int16 LoadFromHandle(void* reserved, IUNI_Handle* bytes) = 0;
  virtual int16 SaveToHandle(CB_LLArray* tree, IUNI_Handle* out) = 0;  // 0, or -108 / 29002

protected:
  ~IUNI_NodeTree() = default;  // through Release only
};
