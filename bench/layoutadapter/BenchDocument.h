#pragma once
// The benchmarks' document of the stand-in layout program: 10^4 picture frames over 100 pages,
// linked to pictures below the folder; with fRecord, every frame carries one record of plug-in
// data (a 16-byte value under one key). The stage is copied by CopyStage.
#include <windows.h>

#include <algorithm>
#include <string>

constexpr int kPages = 100, kPerPage = 100;

inline std::string Document(const std::string& fFolder, bool fRecord = false) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" name=\"bench\" next-uid=\"900000\">"
                     "<setup page-width=\"595\" page-height=\"842\"/><layers><layer uid=\"10\" name=\"Main\"/></layers><spreads>";
  const std::string record = fRecord ? "<data impl=\"0xA7104\">0100010053555053100000000123456789ABCDEF0123456789ABCDEF</data>" : "";
  unsigned uid = 100;
  for (int p = 0; p < kPages; ++p) {
    text += "<spread uid=\"" + std::to_string(uid) + "\"><page uid=\"" + std::to_string(uid + 1) + "\"/>";
    uid += 2;
    for (int f = 0; f < kPerPage; ++f) {
      int top = 10 + (f / 10) * 80, left = 10 + (f % 10) * 58;
      text += "<frame uid=\"" + std::to_string(uid) + "\" layer=\"10\" bounds=\"" + std::to_string(top) + " " + std::to_string(left) + " " +
              std::to_string(top + 60) + " " + std::to_string(left + 50) + "\"><image uid=\"" + std::to_string(uid + 1) +
              "\" format=\"PNG\" px=\"16 16\" dpi=\"72\" colour=\"RGB\"><link uid=\"" + std::to_string(uid + 2) + "\" path=\"" + fFolder +
              "\\old\\pic" + std::to_string(f) + ".png\" stored=\"linked\"/></image>" + record + "</frame>";
      uid += 3;
    }
    text += "</spread>";
  }
  return text + "</spreads></layout-document>";
}

// The stage copied, so the program's workspace file is written into the copy.
inline void CopyFolder(const std::wstring& fFrom, const std::wstring& fTo) {
  CreateDirectoryW(fTo.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((fFrom + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyFolder(fFrom + L"\\" + name, fTo + L"\\" + name);
    else CopyFileW((fFrom + L"\\" + name).c_str(), (fTo + L"\\" + name).c_str(), FALSE);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// The build's stage (a path of this machine) copied into the folder.
inline void CopyStage(const char* fUnixStage, const std::wstring& fTo) {
  std::wstring stage = L"Z:";
  for (const char* c = fUnixStage; *c; ++c) stage.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  CopyFolder(stage, fTo);
}
