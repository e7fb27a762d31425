#pragma once
// A file of the host: a Windows path. Header-only.
#include <string>

#include "PMString.h"

class IDFile {
public:
  IDFile() {}
  explicit IDFile(const std::wstring& fPath) : mPath(fPath) {}
  void SetPath(const std::wstring& fPath) { mPath = fPath; }
  const std::wstring& GetPath() const { return mPath; }
  PMString GetString() const { return PMString(mPath); }

private:
  std::wstring mPath;
};
