#pragma once
// Whole files the program keeps (documents, the workspace), read at once and replaced safely:
// the new text goes to a file beside the old one, is flushed and put on disk, and only then
// renamed over it. On any failure the old file stays as it was and the file beside it is removed.
#include <cstddef>
#include <string>

namespace rt {

// False when the file could not be replaced; fBeside is the suffix of the file written first.
bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize);

// The file's bytes; fFound (when given) says whether it could be opened.
std::string ReadWholeFile(const std::wstring& fPath, bool* fFound = nullptr);

}  // namespace rt
