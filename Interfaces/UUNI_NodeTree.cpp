/*
 * Forwards item calls to a CB_LLArray: the tree passed in, or the object's own or attached one
 * when that argument is null. Use makes this choice, and its answer can still be null, so the
 * methods check it before they call the tree. LoadFromHandle takes no tree and on success replaces
 * the object's; SaveToHandle turns either kind back into bytes.
 */
#include "UUNI_NodeTree.h"

#include "IUNI_Handle.h"
#include "IUNI_WString.h"
#include "UB_LLArray.h"
#include "UStreamHandle.h"

#include <new>

// When memory runs out mTree stays null and the object still exists; calls that pass no tree then
// take their no-tree branch.
CUNI_NodeTree::CUNI_NodeTree() : mTree(new (std::nothrow) CB_LLArray), mOwnsTree(1) {}

CUNI_NodeTree::~CUNI_NodeTree() {
  if (mOwnsTree) delete mTree;
}

void CUNI_NodeTree::Release() { delete this; }

void CUNI_NodeTree::Attach(CB_LLArray* tree) {
  if (mOwnsTree) delete mTree;
  mTree = tree;
  // Keeps the destructor, a later Attach and LoadFromHandle from deleting the caller's tree.
  mOwnsTree = 0;
}

CB_LLArray* CUNI_NodeTree::AddArray(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t ? t->AddCB_LLArray(id, 0) : nullptr;
}

CB_LLArray* CUNI_NodeTree::GetArray(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t ? t->GetCB_LLArray(id) : nullptr;
}

CB_LLArray* CUNI_NodeTree::GetOrAddArray(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t ? t->GetOrAddCB_LLArray(id) : nullptr;
}

int32 CUNI_NodeTree::GetLong(CB_LLArray* tree, int32 id, int32 defaultValue) {
  CB_LLArray* t = Use(tree);
  return t ? t->GetValue<int32>(id, defaultValue) : defaultValue;
}

int16 CUNI_NodeTree::SetLong(CB_LLArray* tree, int32 id, int32 value) {
  CB_LLArray* t = Use(tree);
  return t ? t->SetInt32(id, value) : 0;
}

int16 CUNI_NodeTree::SetWString(CB_LLArray* tree, int32 id, const uchar16* text) {
  CB_LLArray* t = Use(tree);
  return t ? t->SetCWStringText(id, text) : 0;
}

int16 CUNI_NodeTree::GetWString(CB_LLArray* tree, int32 id, IUNI_WString* out) {
  CB_LLArray* t = Use(tree);
  if (!out) return 0;
  // Cleared before the lookup, so a missing item leaves empty text, not the previous content.
  out->Clear();
  CWString* text = t ? t->GetAsCWString(id) : nullptr;
  if (!text) return 0;
  out->Assign(text->Get(), -1);
  return 1;
}

int16 CUNI_NodeTree::GetString(CB_LLArray* tree, int32 id, CString* out) {
  CB_LLArray* t = Use(tree);
  if (!out) return 0;
  out->Clear();
  return t ? t->GetCString(id, *out) : 0;
}

int16 CUNI_NodeTree::SetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* bytes) {
  CB_LLArray* t = Use(tree);
  // Size 0 passes even without data and stores an empty handle; a negative size, or a positive one
  // with no data, is refused.
  if (!t || !bytes || bytes->GetSize() < 0 || (bytes->GetSize() > 0 && !bytes->GetData())) return 0;
  COS_DisposeHandle copy;
  if (bytes->GetSize() > 0 && !copy.SetFromBytes(bytes->GetData(), bytes->GetSize(), 0)) return 0;
  return t->SetStreamHandle(id, copy);
}

int16 CUNI_NodeTree::GetBinary(CB_LLArray* tree, int32 id, IUNI_Handle* out) {
  CB_LLArray* t = Use(tree);
  if (!out) return 0;
  out->Dispose();
  COS_DisposeHandle bytes;
  if (!t || !t->GetStreamHandle(id, bytes)) return 0;
  // An empty item needs no Append and still answers 1, as 0 equals 0; that tells it apart from a
  // missing item, which answers 0.
  if (bytes.GetSize() > 0) out->Append(bytes.GetData(), bytes.GetSize(), 0);
  return out->GetSize() == bytes.GetSize() ? 1 : 0;  // judged by the size, whatever Append answers
}

CB_LLArray* CUNI_NodeTree::ResetCursor(CB_LLArray* tree) {
  CB_LLArray* t = Use(tree);
  // Call this before a NextArray walk; the position is kept by the tree, not by this object.
  if (t) t->Rewind();
  return t;
}

CB_LLArray* CUNI_NodeTree::NextArray(CB_LLArray* tree, int32 id, int32* outId) {
  CB_LLArray* t = Use(tree);
  return t ? t->GetNextCB_LLArray(id, outId) : nullptr;
}

int16 CUNI_NodeTree::HasItem(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t && t->FindItem(id) ? 1 : 0;
}

int16 CUNI_NodeTree::Dump(CB_LLArray*, const char*) { return 1; }

int16 CUNI_NodeTree::DeleteItem(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t ? t->DeleteItem(id) : 0;
}

int16 CUNI_NodeTree::DeleteItems(CB_LLArray* tree, int32 id) {
  CB_LLArray* t = Use(tree);
  return t ? t->DeleteItems(id) : 1;
}

int16 CUNI_NodeTree::FromXML(CB_LLArray* tree, CString* text) {
  CB_LLArray* t = Use(tree);
  if (!t || !text) return -1;
  CString copy(text->Get());
  return t->FromXMLString(copy);
}

int16 CUNI_NodeTree::ToXML(CB_LLArray* tree, CString* out) {
  CB_LLArray* t = Use(tree);
  if (!t || !out) return -1;
  CString xml;
  // A nonzero answer means failure here; out is written only after success and keeps its old text
  // otherwise.
  if (t->ToXMLString(xml)) return -1;
  out->Assign(xml.Get());
  return 0;
}

// Bytes that do not read as a tree leave the own tree as it was.
int16 CUNI_NodeTree::LoadFromHandle(void*, IUNI_Handle* bytes) {
  if (!bytes || bytes->GetSize() < 8 || !bytes->GetData()) return errEndOfFile;
  CStreamHandle stream;
  CB_LLArray* loaded = new (std::nothrow) CB_LLArray;
  if (!loaded || !stream.SetBytes(bytes->GetData(), bytes->GetSize())) {
    delete loaded;
    return errMemory;
  }
  stream.OpenRead(nullptr);
  if (!stream.IsHeaderValid() || !loaded->ReadItems(stream)) {
    delete loaded;
    return errEndOfFile;
  }
  // From here on the load has succeeded. An owned tree is deleted, which ends pointers into it
  // from GetTree or GetArray; an attached one is left to its caller.
  if (mOwnsTree) delete mTree;
  mTree = loaded;
  mOwnsTree = 1;
  return errNoErr;
}

int16 CUNI_NodeTree::SaveToHandle(CB_LLArray* tree, IUNI_Handle* out) {
  CB_LLArray* t = Use(tree);
  if (!out) return errPointerNULL;
  // Emptied first, so a failed save leaves no earlier bytes behind.
  out->Dispose();
  CStreamHandle stream;
  if (!t || !stream.OpenWrite(nullptr) || !t->WriteItems(stream)) return errMemory;
  return out->SetFromBytes(stream.GetBytes(), stream.GetSize()) ? errNoErr : errMemory;
}
