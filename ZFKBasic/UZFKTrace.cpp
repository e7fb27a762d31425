/*
 * Formats trace text and writes it to one log file. Text passes from ZFK_TracePrintf to
 * ZFK_TraceWriteV, which puts blanks for the call depth in front, writes and flushes.
 * ZFK_InitTraceLogFile prepares the file, publishes it in ZFK_TraceFile and then writes the
 * start-up header through the same functions. ZFK_CloseTraceLogFile withdraws the pointer again,
 * after which trace calls return at once.
 */
#include "UZFKTrace.h"

#include <windows.h>

#include <new>

#include "UB_LLArray.h"
#include "UB_LLList.h"
#include "UZFKFormat.h"
#include "UFile.h"
#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "UZFKMainLink.h"
#include "IWIN_FolderScan.h"

CFile* ZFK_TraceFile = nullptr;
int32 ZFK_TraceDepth = 0;

namespace {

const char* const kSeparator = "####################################################";  // 52

void TraceInfo(const char* text, const char* file, int32 line) {
  ZFK_TracePrintf("INFO: \"%s\" in File: %s Line: %ld%s", text, file, (long)line, "\r\n");
}

void TraceBanner(const char* title) {
  ZFK_TracePrintf("%s", "\r\n");
  ZFK_TracePrintf("%s%s", kSeparator, "\r\n");
  ZFK_TracePrintf("%s%s", title, "\r\n");
  ZFK_TracePrintf("%s%s", kSeparator, "\r\n");
  ZFK_TracePrintf("%s", "\r\n");
}

// The format must take exactly one long. The line end is a call of its own, so at depth 2 it gets
// two blanks in front too.
void TraceValue(const char* format, long value) {
  ZFK_TracePrintf(format, value);
  ZFK_TracePrintf("%s", "\r\n");
}

}  // namespace

// The blanks come once per call, not per line: at depth 3 a text of two lines has only its first
// line indented.
void ZFK_TraceWriteV(const char* format, va_list args) {
  if (!ZFK_TraceFile) return;
  CString text;
  ZFK_FormatV(text, format, args);
  static const char kBlanks[257] =
      "                                                                "
      "                                                                "
      "                                                                "
      "                                                                ";
  // A negative depth counts as 0 and one above 256 as 256, so a depth of 300 writes 256 blanks and
  // Write stays within kBlanks.
  int32 depth = ZFK_TraceDepth < 0 ? 0 : (ZFK_TraceDepth > 256 ? 256 : ZFK_TraceDepth);
  if (depth > 0) ZFK_TraceFile->Write(depth, kBlanks);
  int32 count = text.GetLength();
  if (count > 0) ZFK_TraceFile->Write(count, text.Get());
  ZFK_TraceFile->Flush();
}

void ZFK_TracePrintf(const char* format, ...) {
  if (!ZFK_TraceFile) return;
  va_list args;
  va_start(args, format);
  ZFK_TraceWriteV(format, args);
  va_end(args);
}

// 0 is also the answer when the switch is off or memory is short, so it does not prove that a log
// is open; ZFK_TraceIsOpen tells that.
int16 ZFK_InitTraceLogFile() {
  if (!ZFK_MainTraceLogOn()) return 0;
  if (ZFK_TraceFile) return 0;  // already open for this module file
  CString name;
  ZFK_Format(name, ":TEMP:%NAME_Log.txt");
  CString path;
  ZFK_ResolvePath(name.Get(), path);
  CFile* file = new (std::nothrow) CFile(path.Get());
  if (!file) return 0;
  // The nothrow form of new reports only a failed allocation; a constructor that failed shows in
  // this flag.
  if (file->mConstructFailed) {
    delete file;
    return 0;
  }
  // Each step runs only after the one before gave 0, so err keeps the first failure.
  int16 err = file->Create("ZFK2", "TEXT");
  if (!err) err = file->Open(3);
  if (!err) err = file->SetEOF(0);
  if (err) {
    delete file;
    return err;
  }
  // Published only now that the file is ready: the header calls below would drop their text while
  // the pointer is null.
  ZFK_TraceFile = file;
  ZFK_TraceDepth = 0;

  CString created;
  ZFK_Format(created, "Logfile created %TIME");
  TraceInfo(created.Get(), __FILE__, __LINE__);
  TraceInfo("Allocation List creating...", __FILE__, __LINE__);
  // Closing the log does not delete this list, so a later opening finds it and reports OK again.
  static CB_AllocationList* sAllocationList = nullptr;  // lives as long as the module file
  if (!sAllocationList) sAllocationList = new (std::nothrow) CB_AllocationList();
  CString allocated;
  ZFK_Format(allocated, "Allocation List creating %s.", sAllocationList ? "OK" : "failed");
  TraceInfo(allocated.Get(), __FILE__, __LINE__);
  ZFK_TraceOSVersion();
  ZFK_TraceFolderList();
  TraceBanner("Trace XTension and Exception Handling");
  return 0;
}

void ZFK_CloseTraceLogFile() {
  if (!ZFK_TraceFile) return;
  CFile* file = ZFK_TraceFile;
  // Cleared before Close and delete, so that a trace call made meanwhile stops at its null test.
  ZFK_TraceFile = nullptr;
  file->Close();
  delete file;
  ZFK_TraceDepth = 0;
}

void ZFK_TraceOSVersion() {
  if (!ZFK_TraceFile) return;
  TraceBanner("Operating System Version");
  OSVERSIONINFOA info = OS_GetVersionInfo();
  TraceValue("Windows Build [%ld]", (long)info.dwBuildNumber);
  TraceValue("Windows Major Version [%ld]", (long)info.dwMajorVersion);
  TraceValue("Windows Minor Version [%ld]", (long)info.dwMinorVersion);
  if (info.dwPlatformId == 1) TraceValue("Win32 on Windows 95 [%ld]", (long)info.dwPlatformId);
  else if (info.dwPlatformId == 2) TraceValue("Win32 on Windows NT [%ld]", (long)info.dwPlatformId);
  else TraceValue("Unknown Windows Platform ID [%ld]", (long)info.dwPlatformId);
  // The service pack text is an argument, not the format, so a percent sign in it is not taken for
  // a format code.
  ZFK_TracePrintf("Windows Information [%s]", info.szCSDVersion);
  ZFK_TracePrintf("%s", "\r\n");
}

void ZFK_TraceFolderList() {
  if (!ZFK_TraceFile) return;
  TraceBanner("Folder List");
  const char* folder = ZFK_MainHostFolder();
  // The banner is already out, so without a host folder the section stays empty.
  if (!folder) return;
  IWIN_FolderScan* scan = (IWIN_FolderScan*)ZFK_NewObject(kObjFolderScan, 0);
  if (!scan) return;
  scan->Start(folder, 3);
  while (scan->Next()) ZFK_TracePrintf("%s%s", scan->GetPath(), "\r\n");
  // A return added between the creation and this call would leave the scan unreleased.
  scan->Release();
}

void ZFK_TracePreferenceFile() {
  // The test also keeps a null file from ZFK_MainDumpPreferences, which is handed the file itself.
  if (!ZFK_TraceFile) return;
  ZFK_TracePrintf("%LF");
  ZFK_TracePrintf("%s%LF", kSeparator);
  ZFK_TracePrintf("Preference File of this XTension%LF");
  ZFK_TracePrintf("%s%LF", kSeparator);
  ZFK_TracePrintf("%LF");
  ZFK_MainDumpPreferences(ZFK_TraceFile);
  ZFK_TracePrintf("%LF");
  ZFK_TracePrintf("%LF");
}
