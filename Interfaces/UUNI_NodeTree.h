#pragma once
// The framework's node tree object (factory type 44): owns a new empty item tree, or uses one
// the caller attaches and keeps. Callers in other modules see only IUNI_NodeTree.
#include "IUNI_NodeTree.h"

class CUNI_NodeTree final : public IUNI_NodeTree {
public:
  CUNI_NodeTree();  // a new empty tree that the object owns

  void Release() override;  // destroys the object, an owned tree with it
  CB_LLArray* AddArray(CB_LLArray* tree, int32 id) override;
  CB_LLArray* GetArray(CB_LLArray* tree, int32 id) override;
  CB_LLArray* GetOrAddArray(CB_LLArray* tree, int32 id) override;
  int32 GetLong(CB_LLArray* tree, int32 id, int32 defaultValue) override;
  int16 SetLong(CB_LLArray* tree, int32 id, int32 value) override;
  int16 SetWString(CB_LLArray* tree, int32 id, const uchar16* text) override;
  int16 GetWString(CB_LLArray* tree, int32 id, IUNI_WString* out) override;
  int16 GetString(CB_LLArray* tree, int32 id, CString* out) override;
  int16 SetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* bytes) override;
  int16 GetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* out) override;
  CB_LLArray* ResetCursor(CB_LLArray* tree) override;
  CB_LLArray* NextArray(CB_LLArray* tree, int32 id, int32* outId) override;
  int16 HasItem(CB_LLArray* tree, int32 id) override;
  int16 Dump(CB_LLArray* tree, const char* path) override;
  int16 DeleteItem(CB_LLArray* tree, int32 id) override;
  int16 DeleteItems(CB_LLArray* tree, int32 id) override;
  int16 FromXML(CB_LLArray* tree, CString* text) override;
  int16 ToXML(CB_LLArray* tree, CString* out) override;
  int16 LoadFromHandle(void* reserved, IUNI_Handle* bytes) override;
  int16 SaveToHandle(CB_LLArray* tree, IUNI_Handle* out) override;

  // Uses the caller's tree without owning it (an owned tree is deleted first).
  void Attach(CB_LLArray* tree);
  CB_LLArray* GetTree() const { return mTree; }

private:
  ~CUNI_NodeTree();
  CB_LLArray* Use(CB_LLArray* tree) { return tree ? tree : mTree; }

  CB_LLArray* mTree;
  int16 mOwnsTree;
};
