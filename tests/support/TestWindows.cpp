/*
 * Walks the top-level windows until a visible one of this process matches both class and title
 * exactly; the search state travels through the callback's parameter, since the lambda captures
 * nothing.
 */
#include "TestWindows.h"

#include <cwchar>

HWND TestFindOwnWindow(const wchar_t* fClass, const wchar_t* fTitle) {
  struct Search {
    const wchar_t* cls;
    const wchar_t* title;
    HWND found;
  } search = {fClass, fTitle, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        Search* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[64], title[256];
        if (pid != GetCurrentProcessId() || !IsWindowVisible(w)) return TRUE;
        GetClassNameW(w, cls, 64);
        GetWindowTextW(w, title, 256);
        if (wcscmp(cls, s->cls) == 0 && wcscmp(title, s->title) == 0) {
          s->found = w;
          // FALSE ends the walk, so the first match wins.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
