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

// The end of a zero-ended id path: the array reached through all ids but the last, and the
// last id (0 for an empty path).
struct PathEnd {
  CB_LLArray* array;
  int32 id;
};

PathEnd WalkToEnd(CB_LLArray* fTree, va_list fArgs) {
  CB_Array<int32> ids;
  CollectIds(ids, fArgs);
  int32 count = ids.GetCount();
  if (count == 0) return {nullptr, 0};
  return {Walk(fTree, ids, count - 1), ids[count - 1]};
}

}  // namespace

int32 ZFK_LLGetValueByPath(int32 fDefault, CB_LLArray* fTree, ...) {
  va_list args;
  va_start(args, fTree);
  PathEnd end = WalkToEnd(fTree, args);
  va_end(args);
  if (end.id == 0) return 0;
  return end.array ? end.array->GetValue<int32>(end.id, fDefault) : fDefault;
}

int32 ZFK_LLSetValueByPath(int32 fValue, CB_LLArray* fTree, ...) {
  va_list args;
  va_start(args, fTree);
  PathEnd end = WalkToEnd(fTree, args);
  va_end(args);
  if (end.id == 0) return 0;
  if (!end.array) return fValue;
  int32 before = end.array->GetValue<int32>(end.id, fValue);
  end.array->ReplaceInt32(end.id, fValue);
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
