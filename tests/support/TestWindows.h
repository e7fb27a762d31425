#pragma once
// Windows of the test program itself, for tests that answer a box or dialog from a thread.
#include <windows.h>

// A visible top-level window of this process with that class and title (other test programs
// may show boxes of the same title at the same time); null when there is none.
HWND TestFindOwnWindow(const wchar_t* fClass, const wchar_t* fTitle);
