// Tree paths over the item tree.
#include "UB_LLPath.h"

#include <cstdarg>

#include "UB_Array.h"
#include "UB_LLArray.h"

namespace {

void CollectIds(CB_Array<int32>& fIds, va_list fArgs) {
  for (int32 id; (id = va_arg(fArgs, int32)) != 0;)
    if (!fIds.Add(id)) break;
}

// The array reached through the first fCount ids.
CB_LLArray* Walk(CB_LLArray* fTree, CB_Array<int32>& fIds, int32 fCount) {
  for (int32 i = 0; fTree && i < fCount; i++) fTree = fTree->GetOrAddCB_LLArray(fIds[i]);
  return fTree;
}

}  // namespace

int32 ZFK_LLGetValueByPath(int32 fDefault, CB_LLArray* fTree, ...) {
  CB_Array<int32> ids;
  va_list args;
  va_start(args, fTree);
  CollectIds(ids, args);
  va_end(args);
  int32 count = ids.GetCount();
  if (count == 0) return 0;
  CB_LLArray* array = Walk(fTree, ids, count - 1);
  return array ? array->GetValue<int32>(ids[count - 1], fDefault) : fDefault;
}

int32 ZFK_LLSetValueByPath(int32 fValue, CB_LLArray* fTree, ...) {
  CB_Array<int32> ids;
  va_list args;
  va_start(args, fTree);
  CollectIds(ids, args);
  va_end(args);
  int32 count = ids.GetCount();
  if (count == 0) return 0;
  CB_LLArray* array = Walk(fTree, ids, count - 1);
  if (!array) return fValue;
  int32 before = array->GetValue<int32>(ids[count - 1], fValue);
  array->SetInt32(ids[count - 1], fValue);
  return before;
}

CB_LLArray* ZFK_LLGetArrayByPath(CB_LLArray* fTree, ...) {
  CB_Array<int32> ids;
  va_list args;
  va_start(args, fTree);
  CollectIds(ids, args);
  va_end(args);
  return Walk(fTree, ids, ids.GetCount());
}
