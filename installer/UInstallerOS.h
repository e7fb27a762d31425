#pragma once
// Operating-system helpers of the installer: finding installed host programs by their product
// version, the program of a document type, running programs (waited for, detached, or with
// their output captured), the open-file dialog, the running Windows version and the user-interface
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
std::wstring OS_VersionText(const OS_ProgramVersion& fVersion);  // "a.b.c"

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

int16 OS_GetAssociatedExecutable(std::wstring& fResult, const char* fDocType);  // 0, or -43

// Running programs. A command line is a program and its arguments, each quoted
// (OS_QuoteCommandLine), never a text for the command shell.
enum { kRunNewConsole = 0x200, kRunWait = 0x400 };
const DWORD kRunNoTimeLimit = INFINITE;
// Starts the command line with standard input, output and error closed and no console window,
// and waits for its end, at most fTimeoutMs (a process still running then is ended: 29012); the
// calling thread's windows repaint while it waits, its clicks and keys wait for the end.
// 0, or the Windows error when it could not be started or waited for; its exit code in fExitCode.
int16 OS_RunProgramAndWait(const std::wstring& fCommandLine, DWORD fTimeoutMs = kRunNoTimeLimit,
                           DWORD* fExitCode = nullptr);
// Without kRunNewConsole: OS_RunProgramAndWait. With it: starts the process in a new console,
// working in the folder of its program, and does not wait: 0, or the Windows error.
int16 OS_RunCommand(const std::wstring& fCommandLine, int32 fFlags, DWORD fTimeoutMs = kRunNoTimeLimit,
                    DWORD* fExitCode = nullptr);
int16 OS_RunCommandDetached(const std::wstring& fCommandLine);  // OS_RunCommand with kRunNewConsole
// Without an output string: runs the command line and waits (kRunWait). With one: runs it
// through the batch file "ETStart.Bat" in the framework's temporary folder, its console output
// going to "ETConsoleOut.txt" there, which is read into the output and both files removed. The
// command line reaches the command shell with every percent sign and every character it would
// act on outside quotes escaped, so it runs as written; one with a line break, an odd number of
// quotes, or a character the console's code page cannot carry is refused (29007). 0, or the first failure
// (the files then stay).
int16 OS_RunCommandCaptureOutput(const std::wstring& fCommandLine, CString* fOutput,
                                 DWORD fTimeoutMs = kRunNoTimeLimit, DWORD* fExitCode = nullptr);
// The command line of a program and its arguments, each quoted for the C runtime's parser; the
// arguments of a batch file (.bat, .cmd) only within quotes, as its command shell reads them
// (the caller refuses an argument that shell would change: InnwSafeBatchArgument).
std::wstring OS_QuoteCommandLine(const std::wstring& fProgram, const std::vector<std::wstring>& fArguments);

// The framework's open-file dialog with a filter in its syntax ("Program (*.exe)|*.exe|$APPL"),
// starting where the previous one ended: 1 chosen (the path in fResult, several ended by CR
// each), 0 cancelled.
int16 OS_OpenFileDialog(CWString& fResult, const char* fTitle, const char* fFilter, int16 fMultiple);

int16 OS_GetVersion(int32* fMajor, int32* fMinor, int32* fBuild);  // 0, or -1
int16 OS_GetUILanguage();  // 1 German for the German language ids, else 2 English
