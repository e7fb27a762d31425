// The framework's module entry is linked into every test program; programs that run no
// application object of their own link this one, which makes none.
#include "UAppMain.h"

int16 CreateMainObject(HINSTANCE) { return 0; }
