#pragma once
// The module's own object types, made when no host answered the type.
#include "UZFKTypes.h"

class COS_ZFKMain;

// The new object of a built-in type (the caller owns it, except types 38 and 40, which are members
// of the application object); fBuiltIn is false for types the module does not make itself (then
// the other hosts and the plug-in modules are asked).
void* ZFK_NewBuiltInObject(COS_ZFKMain* fApp, int32 fType, bool& fBuiltIn);
