/*
 * Reads the program's arguments from left to right into a CommandLine and stops at the first
 * error, keeping what was read until then.
 */
#include "CommandLine.h"

#include <cwchar>

CommandLine ParseCommandLine(const std::vector<std::wstring>& fArgs) {
  CommandLine c;
  for (size_t i = 0; i < fArgs.size(); ++i) {
    const std::wstring& a = fArgs[i];
    bool hasValue = i + 1 < fArgs.size();
    if (a == L"--plugins" || a == L"--script" || a == L"--journal" || a == L"--ui-language") {
      if (!hasValue) {
        c.mError = a + L" needs a value";
        return c;
      }
      // The next argument is the value whatever it looks like: "--script --unattended" names a
      // script "--unattended" and leaves the switch off.
      const std::wstring& v = fArgs[++i];
      // For the language, text that is no number gives 0, the default.
      if (a == L"--plugins") c.mPlugins = v;
      else if (a == L"--script") c.mScript = v;
      else if (a == L"--journal") c.mJournal = v;
      else c.mUILanguage = static_cast<int>(wcstol(v.c_str(), nullptr, 10));
    } else if (a == L"--unattended") {
      c.mUnattended = true;
    } else if (a == L"--decimal-comma") {
      c.mDecimalComma = true;
    } else if (a.rfind(L"--", 0) == 0) {
      c.mError = L"unknown option " + a;
      return c;
    } else {
      c.mDocuments.push_back(a);
    }
  }
  return c;
}
