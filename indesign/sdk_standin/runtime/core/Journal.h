#pragma once
// The program's journal: one line per event (alerts and answers, commands, actions, menu
// states, services), appended to the journal file when one is set.
#include <string>

class Journal {
public:
  static void SetFile(const std::wstring& fPath);
  static void Line(const std::string& fText);
};
