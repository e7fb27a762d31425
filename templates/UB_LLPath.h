#pragma once
// Tree paths: a value or sub-array of an item tree reached through a list of ids given as
// variable arguments and ended by 0 (so 0 is never an id on a path). Missing sub-arrays are
// created on the way, also when only reading.
#include "UZFKTypes.h"

class CB_LLArray;

// The int32 value of the last id in the array the other ids lead to; 0 without ids.
int32 ZFK_LLGetValueByPath(int32 fDefault, CB_LLArray* fTree, ...);
// Sets the last id to fValue, in place of the first item with that id, and answers the value it
// held before (fValue when none); 0 and nothing set without ids.
int32 ZFK_LLSetValueByPath(int32 fValue, CB_LLArray* fTree, ...);
// The array all ids lead to (the tree itself without ids).
CB_LLArray* ZFK_LLGetArrayByPath(CB_LLArray* fTree, ...);
