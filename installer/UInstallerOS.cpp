/*
 * Finds installed programs, runs command lines and asks Windows about file associations, its
 * version and its language. A search walks a folder tree recursively, sorts files out by name
 * first and by version after, and gathers the rest in the caller's list. A command line is either
 * waited for, with the windows still repainting, or left to itself in a new console. Capturing
 * output builds on the waited run: the line is escaped and written to a batch file that sends its
 * output to a text file, which is then read back.
 */
#include "UInstallerOS.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "IWIN_FileSystemItem.h"
#include "UInstallerFiles.h"
#include "UOS_Handle.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "UZFK_FileTools.h"
#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"
#include "UOS_Scoped.h"
#include "UOS_SystemError.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKMadeObject.h"

namespace {

const DWORD kEndWaitMs = 5000;  // for a child terminated after its time-out

// Waits for the object while this thread's windows go on repainting: only paint and sent
// messages are taken meanwhile, so a click waits in the queue and starts nothing under the wait.
DWORD WaitRepainting(HANDLE fObject, DWORD fTimeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps round. With a limit of 5000 and
    // 1200 spent, 3800 is left; an overrun limit gives 0 and not a huge unsigned number.
    DWORD spent = GetTickCount() - start;
    DWORD left = fTimeoutMs == INFINITE ? INFINITE : (spent >= fTimeoutMs ? 0 : fTimeoutMs - spent);
    DWORD waited = MsgWaitForMultipleObjects(1, &fObject, FALSE, left, QS_PAINT | QS_SENDMESSAGE);
    // With one object, WAIT_OBJECT_0 + 1 means that a message has come; the object's end, the
    // time-out and a failure go back to the caller.
    if (waited != WAIT_OBJECT_0 + 1) return waited;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
  }
}

bool ContainsNoCase(const std::wstring& fText, const std::wstring& fPart) {
  if (fPart.empty()) return true;
  std::wstring a(fText), b(fPart);
  CharLowerW(&a[0]);
  CharLowerW(&b[0]);
  return a.find(b) != std::wstring::npos;
}

bool IsExe(const std::wstring& fName) {
  return fName.size() > 4 && _wcsicmp(fName.c_str() + fName.size() - 4, L".exe") == 0;
}

// One walk with its limits. The caller sets mFound before Walk and keeps the list alive; mEntries
// runs on through the recursion, so the message pump is paced over the whole tree and not per
// folder.
struct ProgramSearch {
  std::wstring mFilter;
  OS_ProgramVersion mMin, mMax;
  std::vector<OS_FoundProgram>* mFound;
  int32 mEntries = 0;

  void Walk(const std::wstring& fFolder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((fFolder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      std::wstring name = data.cFileName;
      // In a do-while loop, continue still runs FindNextFileW, so the two dot entries are stepped
      // over; entering them would make the walk circle.
      if (name == L"." || name == L"..") continue;
      if (++mEntries % 50 == 0) OS_PumpMessages();
      std::wstring path = fFolder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // For a reparse point such as a junction, dwReserved0 holds its tag, so the helper is
        // given what it needs to tell kinds of link apart.
        if (OS_WalkEntersFolder(data.dwFileAttributes, data.dwReserved0)) Walk(path);
      } else if (IsExe(name) && ContainsNoCase(name, mFilter)) {
        Consider(path);
      }
    } while (FindNextFileW(search, &data));
    FindClose(search);
  }

  void Consider(const std::wstring& fPath) {
    CWString description;
    OS_FoundProgram found;
    uint16 fourth = 0;
    if (ZFK_GetFileVersionInfoW(reinterpret_cast<const uchar16*>(fPath.c_str()), &description, nullptr,
                                &found.mVersion.mMajor, &found.mVersion.mMinor, &found.mVersion.mThird, &fourth) != 0)
      return;
    if (OS_CompareVersions(found.mVersion, mMin) < 0 || OS_CompareVersions(found.mVersion, mMax) > 0) return;
    found.mDescription = reinterpret_cast<const wchar_t*>(description.Get());
    found.mPath = fPath;
    mFound->push_back(found);
  }
};

// One argument quoted for CommandLineToArgvW and the C runtime: backslashes are doubled only
// where they stand before a quote (or the closing quote), quotes are escaped.
std::wstring Quote(const std::wstring& fArgument) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : fArgument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of n backslashes before a quote becomes 2n + 1, the last one escaping the quote: a\"b
    // turns into a\\\"b. Before other characters the run is copied as it stands.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring FolderOf(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : fPath.substr(0, cut);
}

// The program of a command line, as the system reads its first argument.
std::wstring ProgramOf(const std::wstring& fCommandLine) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(fCommandLine.c_str(), &count);
  std::wstring program = arguments && count > 0 ? arguments[0] : L"";
  LocalFree(arguments);
  return program;
}

// The command line as a line of a batch file that runs it as written: every percent sign
// doubled, and outside quotes every character the shell acts on escaped with "^". False for a
// line break, which would end the command there, and for an odd number of quotes, which would
// leave what follows the line inside quotes.
bool ShellLine(const std::wstring& fLine, std::wstring& fOut) {
  fOut.clear();
  bool quoted = false;
  for (wchar_t c : fLine) {
    if (c == L'\r' || c == L'\n') return false;
    if (c == L'"') quoted = !quoted;
    // Outside quotes, x 50% & y becomes x 50%% ^& y; inside quotes the & stays as it is, since a
    // caret there would be passed on as a character.
    if (c == L'%') fOut += L'%';
    else if (!quoted && wcschr(L"&|<>^()", c)) fOut += L'^';
    fOut += c;
  }
  return !quoted;
}

// The text in the console's code page, as the command shell reads a batch file; false when a
// character has no form there.
bool ConsoleText(const std::wstring& fText, std::string& fOut) {
  BOOL lost = FALSE;
  // The first call finds the size, terminator included, and whether a character is lost.
  // Forbidding best-fit characters makes a lookalike count as lost instead of quietly changing a
  // path.
  int n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, fText.c_str(), -1, nullptr, 0, nullptr, &lost);
  if (n <= 0 || lost) return false;
  fOut.assign(n - 1, '\0');
  WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, fText.c_str(), -1, &fOut[0], n, nullptr, nullptr);
  return true;
}

int16 WriteBatchFile(const std::string& fPath, const std::string& fText) {
  COS_Handle bytes;
  if (!bytes.SetSize(static_cast<int32>(fText.size()))) return errMemory;
  memcpy(bytes.GetData(), fText.data(), fText.size());
  return ZFK_WriteTextFile(fPath.c_str(), bytes, "CWIE");
}

}  // namespace

OS_ProgramVersion OS_ParseVersion(const char* fText) {
  OS_ProgramVersion v;
  uint16* parts[3] = {&v.mMajor, &v.mMinor, &v.mThird};
  const char* p = fText ? fText : "";
  // Takes up to three numbers and stops at the first part that is none: "4.2" gives 4.2.0, "5.x"
  // gives 5.0.0, and a fourth number is ignored. A number such as 70000 is held at 65535 to fit 16
  // bits.
  for (int i = 0; i < 3 && *p; ++i) {
    char* end = nullptr;
    unsigned long n = strtoul(p, &end, 10);
    if (end == p) break;
    *parts[i] = static_cast<uint16>(n > 65535 ? 65535 : n);
    p = (*end == '.') ? end + 1 : "";
  }
  return v;
}

int OS_CompareVersions(const OS_ProgramVersion& fA, const OS_ProgramVersion& fB) {
  const uint16 a[3] = {fA.mMajor, fA.mMinor, fA.mThird}, b[3] = {fB.mMajor, fB.mMinor, fB.mThird};
  // Compares number by number, so 4.10.0 is above 4.9.0, unlike in a text comparison.
  for (int i = 0; i < 3; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

std::wstring OS_VersionText(const OS_ProgramVersion& fVersion) {
  wchar_t text[40];
  swprintf(text, 40, L"%u.%u.%u", fVersion.mMajor, fVersion.mMinor, fVersion.mThird);
  return text;
}

int16 OS_FindPrograms(const char* fRoot, const char* fNameFilter, const char* fMinVersion, const char* fMaxVersion,
                      std::vector<OS_FoundProgram>& fFound) {
  fFound.clear();
  ProgramSearch search;
  search.mFilter = OS_WideText(fNameFilter);
  search.mMin = OS_ParseVersion(fMinVersion);
  search.mMax = OS_ParseVersion(fMaxVersion);
  search.mFound = &fFound;
  // A missing or unreadable limit parses to 0.0.0, so such a search ends here before the tree is
  // walked.
  if (search.mMin.mMajor == 0 || search.mMax.mMajor == 0) return errFileNotFound;
  CString root(fRoot ? fRoot : "");
  if (root.GetLength() == 0 && OS_GetSpecialFolder(root, "%SysApplication%")) return errFileNotFound;
  std::wstring folder = OS_WideText(root.Get());
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  search.Walk(folder);
  return fFound.empty() ? errFileNotFound : 0;
}

int16 OS_FindProgramsByVersion(const char* fNameFilter, CWString& fResult, const char* fMinVersion,
                               const char* fMaxVersion, const char* fRoot) {
  std::vector<OS_FoundProgram> found;
  int16 err = OS_FindPrograms(fRoot, fNameFilter, fMinVersion, fMaxVersion, found);
  std::wstring rows;
  for (const OS_FoundProgram& program : found)
    rows += OS_VersionText(program.mVersion) + L"\t" + program.mDescription + L"\t" + program.mPath + L"\r";
  fResult.Assign(reinterpret_cast<const uchar16*>(rows.c_str()));
  return err;
}

int16 OS_GetAssociatedExecutable(std::wstring& fResult, const char* fDocType) {
  fResult.clear();
  wchar_t buffer[2048];
  DWORD size = sizeof buffer / sizeof buffer[0];
  // With ASSOCF_NOTRUNCATE a path longer than the buffer is a failure, so a cut-off path is not
  // returned.
  if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, OS_WideText(fDocType).c_str(), L"open", buffer,
                               &size)))
    return errFileNotFound;
  fResult = buffer;
  return 0;
}

std::wstring OS_QuoteCommandLine(const std::wstring& fProgram, const std::vector<std::wstring>& fArguments) {
  // The command shell that runs a batch file reads its arguments without backslash escapes.
  bool batch = fProgram.size() > 4 && (_wcsicmp(fProgram.c_str() + fProgram.size() - 4, L".bat") == 0 ||
                                       _wcsicmp(fProgram.c_str() + fProgram.size() - 4, L".cmd") == 0);
  std::wstring line = Quote(fProgram);
  for (const std::wstring& argument : fArguments) line += L" " + (batch ? L"\"" + argument + L"\"" : Quote(argument));
  return line;
}

int16 OS_RunProgramAndWait(const std::wstring& fCommandLine, DWORD fTimeoutMs, DWORD* fExitCode) {
  if (fExitCode) *fExitCode = 0;
  // The handle must be inheritable, and CreateProcessW told to inherit, or the child could not use
  // it for its standard input and output.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  CKernelHandle output(nul);
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = start.hStdOutput = start.hStdError = nul;
  // CreateProcessW may write into the command line it is given, so it gets a copy.
  std::wstring line = fCommandLine;
  std::wstring folder = FolderOf(ProgramOf(fCommandLine));
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &start, &process))
    return OS_LastSystemErr();
  CKernelHandle child(process.hProcess), thread(process.hThread);
  DWORD waited = WaitRepainting(child.Get(), fTimeoutMs);
  if (waited == WAIT_TIMEOUT) {
    TerminateProcess(child.Get(), 1);
    // TerminateProcess only starts the ending; the wait gives the process time to be gone before
    // the caller goes on. Processes that the child started are not ended with it.
    WaitForSingleObject(child.Get(), kEndWaitMs);
    return errTimeOut;
  }
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(child.Get(), &code)) return OS_LastSystemErr();
  if (fExitCode) *fExitCode = code;
  return 0;
}

int16 OS_RunCommand(const std::wstring& fCommandLine, int32 fFlags, DWORD fTimeoutMs, DWORD* fExitCode) {
  // Only kRunNewConsole is tested. With it the time limit has no effect and fExitCode is not
  // written.
  if (!(fFlags & kRunNewConsole)) return OS_RunProgramAndWait(fCommandLine, fTimeoutMs, fExitCode);
  std::wstring line = fCommandLine;
  std::wstring folder = FolderOf(ProgramOf(fCommandLine));
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &start, &process))
    return OS_LastSystemErr();
  CKernelHandle child(process.hProcess), thread(process.hThread);
  return 0;
}

int16 OS_RunCommandDetached(const std::wstring& fCommandLine) { return OS_RunCommand(fCommandLine, kRunNewConsole); }

int16 OS_RunCommandCaptureOutput(const std::wstring& fCommandLine, CString* fOutput, DWORD fTimeoutMs,
                                 DWORD* fExitCode) {
  if (!fOutput) return OS_RunCommand(fCommandLine, kRunWait, fTimeoutMs, fExitCode);
  fOutput->Clear();
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!main) return errPointerNULL;  // no temporary folder of the framework
  std::string temp = main->GetTempFolder().Get();
  while (!temp.empty() && temp.back() == '\\') temp.pop_back();
  const std::string batch = temp + "\\ETStart.Bat", output = temp + "\\ETConsoleOut.txt";
  // The target path is escaped too, since a percent sign in the temporary folder's name could
  // otherwise be read as part of a variable. Only standard output is redirected there; what the
  // program writes to standard error is not captured.
  std::wstring line, target;
  std::string text;
  if (!ShellLine(fCommandLine, line) || !ShellLine(L"\"" + InstallerWidePath(output) + L"\"", target) ||
      !ConsoleText(L"@" + line + L" > " + target + L"\r\n", text))
    return errBadArgument;
  if (int16 err = WriteBatchFile(batch, text)) return err;
  if (int16 err = OS_RunCommand(Quote(InstallerWidePath(batch)), kRunWait, fTimeoutMs, fExitCode)) return err;
  if (int16 err = ZFK_FileRead(output.c_str(), *fOutput); err && err != errEndOfFile) return err;
  ZFK_FileDelete(batch.c_str());
  ZFK_FileDelete(output.c_str());
  return 0;
}

int16 OS_OpenFileDialog(CWString& fResult, const char* fTitle, const char* fFilter, int16 fMultiple) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  CWString title(fTitle ? fTitle : ""), filter(fFilter ? fFilter : "");
  // Without a dialog object the answer is 0, the same as for a cancelled dialog.
  return item ? item->OpenDialog(&fResult.mString, &title.mString, &filter.mString, fMultiple) : 0;
}

int16 OS_GetVersion(int32* fMajor, int32* fMinor, int32* fBuild) {
  OSVERSIONINFOA info = OS_GetVersionInfo();
  if (info.dwMajorVersion == 0) return -1;
  if (fMajor) *fMajor = static_cast<int32>(info.dwMajorVersion);
  if (fMinor) *fMinor = static_cast<int32>(info.dwMinorVersion);
  if (fBuild) *fBuild = static_cast<int32>(info.dwBuildNumber);
  return 0;
}

int16 OS_GetUILanguage() {
  switch (GetUserDefaultUILanguage()) {
    // In these ids the low ten bits, the primary language, are 7 for German: 2055 is 2 * 1024 + 7.
    case 1031: case 2055: case 3079: case 4103: case 5127: return 1;
    default: return 2;
  }
}
