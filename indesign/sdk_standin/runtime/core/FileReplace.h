#pragma once
// Whole files the program keeps (documents, libraries, the workspace), read at once and replaced
// safely: the new text goes to a file of its own beside the old one (a new name each save, so two
// programs saving one file never share it), is flushed and put on disk, read back, and only then
// renamed over it. The file beside is held open from its making to its renaming, so no other
// program removes it meanwhile. On any failure the old file stays as it was and the file beside
// it is removed. A read-only file is not replaced, as Windows refuses it (Wine would let it be).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sdk/FileStamp.h"

namespace rt {

// False when the file could not be replaced; fBeside is the suffix of the file written first.
bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize);

// Answers whether the bytes read back make the file they should; false with the reason.
using ReadBackCheck = std::function<bool(const std::string& fBytes, std::string& fWhy)>;
// As above, and the file beside must read back as fCheck says before it replaces the old one.
// With fSince, the old file must still be the one it stamps (or be gone) when the new one takes
// its place, and fSince then stamps the new file. False with fError: why it could not be written
// ("the file is read-only", "the folder is read-only", "the disk is full", "the file is in use by
// another program", "the file was changed by another program since it was opened", "the file
// cannot be written") or "the written file does not read back: ...".
bool ReplaceFileChecked(const std::wstring& fPath, const wchar_t* fBeside, const std::string& fData, const ReadBackCheck& fCheck,
                        std::string& fError, FileStamp* fSince = nullptr);

// The files beside fPath that replaces stopped by a kill left, or that replaces under way hold
// open (named fPath + fBeside + "-PROCESS-N"; a folder of such a name is no such file).
std::vector<std::wstring> LeftBeside(const std::wstring& fPath, const wchar_t* fBeside);
// Those a kill left (they never replaced the old one, and a user would take them for second
// copies): removed, and the journal says so. One that a running save holds open stays.
void RemoveLeftBeside(const std::wstring& fPath, const wchar_t* fBeside);

// The file's bytes; fFound (when given) says whether it could be opened, fStamp stamps the file read.
std::string ReadWholeFile(const std::wstring& fPath, bool* fFound = nullptr, FileStamp* fStamp = nullptr);
FileStamp StampOf(const std::wstring& fPath);
// A file with the read-only attribute (mode 444 under Wine), which no replace writes over.
bool IsReadOnlyFile(const std::wstring& fPath);

}  // namespace rt
