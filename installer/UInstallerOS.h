#pragma once
// Operating-system helpers of the installer: finding installed host programs by their product
// version, the program of a document type, running programs (waited for with a time-out, or
// detached), the open-file dialog, the running Windows version and the user-interface
// language. Each answers 0 or an error code (Windows errors, -43 "not found").
#include <windows.h>

#include <string>
#include <vector>

#include "UZFKTypes.h"

class CString;
class CWString;

// A version "a.b.c" (missing numbers are 0; a text that is not numbers gives 0.0.0).
struct OS_ProgramVersion {
  uint16 mMajor = 0, mMinor = 0, mThird = 0;
};
OS_ProgramVersion OS_ParseVersion(const char* fText);
int OS_CompareVersions(const OS_ProgramVersion& fA, const OS_ProgramVersion& fB);  // -1, 0, 1

struct OS_FoundProgram {
  OS_ProgramVersion mVersion;
  std::wstring mDescription;
  std::wstring mPath;
};

// Walks the folder tree below fRoot (empty: the program-files folder) for ".exe" files whose
// name contains the filter (ignoring case) and whose product version lies within [min, max];
// a range with a major number 0 on either side finds nothing. Pumps window messages every 50
// entries. 0 with at least one program, else -43.
int16 OS_FindPrograms(const char* fRoot, const char* fNameFilter, const char* fMinVersion, const char* fMaxVersion,
                      std::vector<OS_FoundProgram>& fFound);
// The same as rows "a.b.c" TAB description TAB path CR.
int16 OS_FindProgramsByVersion(const char* fNameFilter, CWString& fResult, const char* fMinVersion,
                               const char* fMaxVersion, const char* fRoot = "");

int16 OS_GetAssociatedExecutable(CString& fResult, const char* fDocType);  // 0, or -43

// Runs a program by its full path with the arguments quoted one by one, with no console,
// standard input closed, and waits at most fTimeoutMs: 0 when it ended with exit code 0;
// 29012 when it was stopped at the time-out; otherwise the start failure, or 29003 with the
// exit code in fExitCode.
int16 OS_RunProgram(const std::wstring& fProgram, const std::vector<std::wstring>& fArguments, DWORD fTimeoutMs,
                    DWORD* fExitCode = nullptr);
// Starts a program by its full path in a new console, working in its own folder, and does not
// wait: 0, or the Windows error.
int16 OS_RunCommandDetached(const std::wstring& fProgram);
// The command line of a program and its arguments, each quoted for the C runtime's parser.
std::wstring OS_QuoteCommandLine(const std::wstring& fProgram, const std::vector<std::wstring>& fArguments);

// The open-file dialog with a filter in the framework's syntax ("Program (*.exe)|*.exe|$APPL"),
// starting where the previous one ended: 1 chosen (the path in fResult), 0 cancelled.
int16 OS_OpenFileDialog(CString& fResult, const char* fTitle, const char* fFilter, int16 fMultiple);

int16 OS_GetVersion(int32* fMajor, int32* fMinor, int32* fBuild);  // 0, or -1
int16 OS_GetUILanguage();  // 1 German for the German language ids, else 2 English
