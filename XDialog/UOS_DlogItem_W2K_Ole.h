#pragma once
// What the items that host system controls share: the test that a path can form a
// file-system item before a control is handed it, and the path as the control's UTF-16 text.
#include <windows.h>
#include <string>
#include "UZFKTypes.h"

// 0 when the path forms a file-system item; else the trace log gets the construct failure,
// the last error becomes 29000 and the answer is -1.
int16 ZFK_CheckItemPath(const char* fPath);
// The path from the system code page as UTF-16, unchanged otherwise.
std::wstring ZFK_WidePath(const char* fPath);
