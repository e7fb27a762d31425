// The framework's module entry is linked into every test program; these make no object.
#include <windows.h>

#include "UZFKTypes.h"

int16 CreateMainObject(HINSTANCE) { return 0; }
