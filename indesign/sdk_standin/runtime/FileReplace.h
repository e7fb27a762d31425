#pragma once
// Replacing a file the program keeps (documents, the workspace): the new text goes to a file
// beside it, is flushed and put on disk, and only then renamed over the old one. On any failure
// the old file stays as it was and the file beside it is removed.
#include <cstddef>
#include <string>

namespace rt {

// False when the file could not be replaced; fBeside is the suffix of the file written first.
bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize);

}  // namespace rt
