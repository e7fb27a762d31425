#pragma once
// Whole files the program keeps (documents, libraries, the workspace), read at once and replaced
// safely: the new text goes to a file beside the old one, is flushed and put on disk, read back,
// and only then renamed over it. On any failure the old file stays as it was and the file beside
// it is removed.
#include <cstddef>
#include <functional>
#include <string>

namespace rt {

// False when the file could not be replaced; fBeside is the suffix of the file written first.
bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize);

// Answers whether the bytes read back make the file they should; false with the reason.
using ReadBackCheck = std::function<bool(const std::string& fBytes, std::string& fWhy)>;
// As above, and the file beside must read back as fCheck says before it replaces the old one:
// false with fError "the file cannot be written" or "the written file does not read back: ...".
bool ReplaceFileChecked(const std::wstring& fPath, const wchar_t* fBeside, const std::string& fData, const ReadBackCheck& fCheck,
                        std::string& fError);

// A file beside fPath that a replace stopped by a kill left (it never replaced the old one, and a
// user would take it for a second copy): removed, and the journal says so.
void RemoveLeftBeside(const std::wstring& fPath, const wchar_t* fBeside);

// The file's bytes; fFound (when given) says whether it could be opened.
std::string ReadWholeFile(const std::wstring& fPath, bool* fFound = nullptr);

}  // namespace rt
