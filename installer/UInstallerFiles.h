#pragma once
// File and string tools of the installer's framework revision: a program's version resource,
// whole-file reads, copying, attributes, files against folders, deleting folder trees and
// counting the fields of a text. Narrow paths are framework paths, resolved before the system
// sees them (a Windows path passes unchanged); every tool answers a code and shows nothing.
#include <windows.h>

#include <string>

#include "UZFKTypes.h"

class CString;
class CWString;

// The product version of a program (high and low words of ProductVersionMS and LS) and the
// description of its first translation. -1 when the file has no version resource, else the
// system error of the first step that failed; the outputs stay unchanged on failure.
int16 ZFK_GetFileVersionInfoW(const uchar16* fPath, CWString* fDescription, CWString* fVersionText,
                              uint16* fMajor, uint16* fMinor, uint16* fThird, uint16* fFourth);

int16 ZFK_FileRead(const char* fPath, CString& fText);  // 0, -108 not opened, -39 empty

// Copies the source onto the destination (replacing it unless fFailIfExists); a source name
// with "?" or a carriage return after its first character is not copied: the answer is then
// kFileCopySkipped, so callers can tell "nothing copied" from "copied". Windows paths.
const int16 kFileCopySkipped = 1;
int16 ZFK_FileCopy(const wchar_t* fDestination, const wchar_t* fSource, int16 fFailIfExists);
int16 ZFK_FileSetAttributes(const char* fPath, DWORD fAttributes);  // 0 also for a missing path

int16 ZFK_FolderExists(const char* fPath);    // 1 for an existing folder (no trailing backslash)
int16 ZFK_IsExistingFile(const char* fPath);  // 1 for an existing file that is not a folder
int16 ZFK_IsExistingFile(const std::wstring& fWindowsPath);
int16 ZFK_GetPathKind(const char* fPath);     // 2 folder, 1 file, 0 nothing

// Deleting trees (read-only files too, a link as itself: OS_DeleteTreeContents): a path whose
// folder is a volume root (after normalising) is refused.
void ZFK_DeleteFolderContents(const std::wstring& fFolder);
int16 ZFK_DeleteFolder(const std::wstring& fFolder);  // non-zero when the folder was removed

// 1 plus the delimiter characters before the first terminator character (empty: the end).
int32 ZFK_CountTokens(const char* fText, const char* fDelimiter, const char* fTerminator);

// The paths of the data file and the framework are in the system code page; the installer
// takes them to its wide paths through this. What it reports of a wide path goes back into
// the code page (a letter the page cannot carry shows as "?").
std::wstring InstallerWidePath(const std::string& fPath);
std::string InstallerReportText(const std::wstring& fPath);
