#pragma once
// The parameter list a dialog is opened with or a message is sent with: at most 30 pointers,
// taken in order up to the first null. The objects they point to belong to the caller.
#include "UZFKTypes.h"
#include "UB_Array.h"

class COS_Dlog_Paras : public CB_Array<void*> {
public:
  COS_Dlog_Paras() {}
  void AddParam(void* fParam) { Add(fParam); }
  // The pointer at the index; null when the list is shorter.
  void* Param(int32 fIndex) { return (fIndex >= 0 && fIndex < GetCount()) ? GetAt(fIndex) : nullptr; }
  int32 ParamCount() { return GetCount(); }
};
