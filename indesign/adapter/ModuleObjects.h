#pragma once
// Framework objects of the application module (strings, byte blocks, node trees, picture
// conversion), made through its object factory and released when the scope ends.
#include "CIndesignMain.h"
#include "IUNI_NodeTree.h"

class CB_LLArray;
class IUNI_Handle;
class IUNI_WString;

// The module's node tree (factory kind 44) by its table of operations. The module's own class
// is final, which would let the compiler bind calls to code the plug-in does not link; the
// plug-in calls through this table, whose slot order is the contract.
class NodeTreeCalls : public IUNI_Object {
public:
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
  virtual int16 Dump(CB_LLArray* tree, const char* path) = 0;
  virtual int16 DeleteItem(CB_LLArray* tree, int32 id) = 0;
  virtual int16 DeleteItems(CB_LLArray* tree, int32 id) = 0;
  virtual int16 FromXML(CB_LLArray* tree, CString* text) = 0;
  virtual int16 ToXML(CB_LLArray* tree, CString* out) = 0;

protected:
  ~NodeTreeCalls() = default;
};
inline NodeTreeCalls* CallsOf(IUNI_NodeTree* fTree) { return reinterpret_cast<NodeTreeCalls*>(fTree); }

template <class T>
class ModuleObject {
public:
  explicit ModuleObject(int32 fKind) {
    COS_ZFKMain* app = CIndesignMain::Instance() ? CIndesignMain::Instance()->GetApplicationObject() : nullptr;
    mObject = app ? static_cast<T*>(app->NewObject(fKind, 0)) : nullptr;
  }
  ~ModuleObject() {
    if (mObject) mObject->Release();
  }
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

private:
  T* mObject;
};
