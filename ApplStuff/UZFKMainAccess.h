#pragma once
// How framework code reaches the application object (the shortcuts of UZFKObject.h).
#include "UZFKObject.h"

// Test seam, for test programs only: while no application object exists, ZFK_NewObject asks
// this function instead, so a test can hand the framework its own objects (a recording log
// writer, for instance). Null removes it. Answers the function that was set before.
typedef void* (*ZFK_TestObjectFactory)(int32 type, int32 argument);
ZFK_TestObjectFactory ZFK_SetTestObjectFactory(ZFK_TestObjectFactory factory);
