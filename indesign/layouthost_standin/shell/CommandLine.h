#pragma once
// The program's command line:
//   LayoutHost [--plugins DIR] [--script FILE] [--journal FILE] [--unattended]
//              [--ui-language N] [--decimal-comma] [doc...]
#include <string>
#include <vector>

struct CommandLine {
  std::wstring mPlugins, mScript, mJournal;
  bool mUnattended = false;
  int mUILanguage = 0;
  bool mDecimalComma = false;
  std::vector<std::wstring> mDocuments;
  std::wstring mError;  // set when the line cannot be read
};

CommandLine ParseCommandLine(const std::vector<std::wstring>& fArgs);
