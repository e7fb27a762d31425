/*
 * Writes the module's log file and the value dumps that go with it. ReadFlags closes an open log
 * and, for negative flags, reads the configuration, from which ApplyConfig takes mode, sources and
 * path; OpenLogFile then picks a usable file, and Start writes the header and banners. Later lines
 * pass the filters of WriteLine, are formatted by the layout and reach the file through WriteRaw,
 * after which a full log is rolled over. One file-level flag, shared by all writers, drops lines
 * that arise while a line is being written.
 */
#include "UOS_ZFKMainLogWriter.h"

#include <windows.h>

#include <cstring>

#include "UB_LLArray.h"
#include "UZFKFormat.h"
#include "UZFK_FileTools.h"
#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"
#include "UOS_ZFKMain.h"
#include "UZFKLog.h"

namespace {

// Whether a file could be made in the folder of a Windows file path.
bool FolderWritable(const CString& fPath) {
  const char* text = const_cast<CString&>(fPath).Get();
  const char* slash = text ? strrchr(text, '\\') : nullptr;
  // Without a backslash there is no folder to test, and the answer is no.
  if (!slash) return false;
  CString folder;
  folder.AppendBytes(text, (int32)(slash - text));
  return ZFK_CanWriteFolder(folder.Get()) == 1;
}

// Set while a line is written: a line arriving meanwhile (from the file layer's own logging,
// for instance) is dropped.
int16 gWritingLine = 0;

const char* const kDefaultLogPath = ":TEMP:LOGGING.csv";
// A configuration is a few hundred bytes: what lies beyond this is not read.
const int64 kMaxConfigBytes = 64 << 10;

struct SourceKey {
  const char* mKey;
  // Unsigned because 0x80000000 does not fit in an int32; ApplyConfig casts it when it adds the
  // bit to the mask.
  uint32 mBit;
};
const SourceKey kSourceKeys[] = {
    {"DEFAULT", 0x2},           {"FILEIO", 0x4},           {"NETWORKIO", 0x8},        {"DATABASE", 0x10},
    {"CINT", 0x20},             {"PLATFORMGUI", 0x40},     {"UNIVERSALGUI", 0x80},    {"USERTYPE0", 0x400000},
    {"USERTYPE1", 0x80000000},  {"USERTYPE2", 0x40000000}, {"USERTYPE3", 0x20000000}, {"USERTYPE4", 0x10000000},
    {"USERTYPE5", 0x8000000},   {"USERTYPE6", 0x4000000},  {"USERTYPE7", 0x2000000},  {"USERTYPE8", 0x1000000},
    {"USERTYPE9", 0x800000}};

// A missing key reads as NO. The comparison relies on ApplyConfig having put the text in capitals.
bool IsYes(CString& fText, const char* fSection, const char* fKey) {
  CString value;
  ZFK_IniGetValue(fSection, fKey, "NO", value, fText);
  return value.Equals("YES") != 0;
}

int32 ModeBits(CString& fText, const char* fKey, int32 fError, int32 fInfo, int32 fDebug) {
  CString value;
  // A missing or unknown value falls back to the error bit, so exactly one of the three choices is
  // returned.
  ZFK_IniGetValue("OUTPUT", fKey, "ERROR", value, fText);
  if (value.Equals("INFO")) return fInfo;
  if (value.Equals("DEBUG")) return fDebug;
  return fError;
}

const char* ModuleName() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? app->GetModuleName() : "";
}

// The module's own layout holds no state: one serves every writer.
COS_LogLayout gModuleLayout;

}  // namespace

COS_ZFKMainLogWriter::COS_ZFKMainLogWriter()
    : mLayout(&gModuleLayout), mTabSize(2), mDumpCount(0), mMode(0), mSourceMask(0), mActive(0), mClear(0),
      mWriteFailed(0),
      mLogPath(kDefaultLogPath) {}

COS_ZFKMainLogWriter::~COS_ZFKMainLogWriter() {
  Close();
  ZFK_LogRelease();
}

void COS_ZFKMainLogWriter::Release() {}

// The layout is borrowed and must outlive its use here; null goes back to the module's own. Set it
// before ReadFlags, which asks it for the configuration path.
void COS_ZFKMainLogWriter::SetLayout(COS_LogLayout* fLayout) { mLayout = fLayout ? fLayout : &gModuleLayout; }

int16 COS_ZFKMainLogWriter::IsActive() { return mActive; }

void COS_ZFKMainLogWriter::Close() {
  if (mFile.IsOpen()) mFile.Close();
  mActive = 0;
}

int16 COS_ZFKMainLogWriter::ReadFlags(int32 fFlags) {
  static const char* const kMethod = "COS_ZFKMainLogging::ReadFlags";
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodEntry, kLogSrcDefault, __FILE__, __LINE__, kMethod, "");
  Close();
  mSourceMask = 0;
  mMode = fFlags;
  mClear = 0;
  int16 err = 0;
  // The sign bit asks for the configuration file. Other flags only become the mode, and the log
  // stays closed.
  if (fFlags < 0) {
    CString path;
    ZFK_ResolvePath(mLayout->ConfigPath(), path);
    CString text;
    if (ZFK_ReadTextLines(path.Get(), text, kMaxConfigBytes) == 0) {
      ApplyConfig(text);
      if (mActive) {
        // ApplyConfig used mActive to pass on the wish for a log. From here it means an open file,
        // so it is cleared until Start sets it.
        mActive = 0;
        err = OpenLogFile(mClear);
      }
    }
  }
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodLeave, kLogSrcDefault, __FILE__, __LINE__, kMethod, "");
  return err;
}

void COS_ZFKMainLogWriter::ApplyConfig(CString& fText) {
  // The text is changed in place: line feeds become carriage returns, and capitals let "yes" match
  // YES. The log path is read from the same text, so it comes out in capitals too.
  fText.ReplaceAll(0, "\n", "\r", 0);
  fText.ToUpper();
  CString file;
  ZFK_IniGetValue("OUTPUT", "FILE", "", file, fText);
  mLogPath.Assign(file.GetLength() > 0 && mLayout->FileNamedByConfig() ? file.Get() : kDefaultLogPath);
  mActive = IsYes(fText, "OUTPUT", "ACTIVE");
  mClear = IsYes(fText, "OUTPUT", "CLEARLOG");
  CString tab;
  ZFK_IniGetValue("OUTPUT", "TABSIZE", "", tab, fText);
  // Only 1 to 9 is taken: TABSIZE=4 sets 4, while 0, 12 or a word leaves the earlier size, which
  // is 2 at first.
  if (tab.GetLength() > 0 && tab.IsDigit()) {
    int32 size = tab.ToLong();
    if (size >= 1 && size <= 9) mTabSize = size;
  }
  mMode |= ModeBits(fText, "MODUS", kLogModeError, kLogModeInfo, kLogModeDebug);
  mMode |= ModeBits(fText, "DEBUGMODUS", kLogDebugModeError, kLogDebugModeInfo, kLogDebugModeDebug);
  if (IsYes(fText, "FLAGS", "DUMP_CB_LLARRAY")) mMode |= kLogDumpLLArray;
  if (IsYes(fText, "FLAGS", "DUMP_CB_LLARRAY_AS_TEXT")) mMode |= kLogDumpLLArrayAsText;
  if (IsYes(fText, "FLAGS", "DUMP_COS_HANDLE")) mMode |= kLogDumpHandle;
  for (const SourceKey& key : kSourceKeys)
    if (IsYes(fText, "SOURCETYPE", key.mKey)) mSourceMask |= (int32)key.mBit;
}

int16 COS_ZFKMainLogWriter::OpenLogFile(int16 fClear) {
  // A newly opened log starts at the left margin, with dump numbers from 1 again.
  mIndent.Clear();
  mDumpCount = 0;
  const char* refusal = nullptr;
  CString path;
  // The configured file gets the first try. If it is refused, the reason stays in refusal and is
  // printed into the default log once that is open.
  if (!mLogPath.Equals(kDefaultLogPath) && OpenAt(mLogPath.Get(), fClear, path, refusal) == 0) return Start();
  int16 err = 0;
  // Numbered names are tried only in the default's folder, the module's own.
  const int32 attempts = mLayout->FileNamedByConfig() ? 10000 : 1;
  for (int32 attempt = 0; attempt < attempts; ++attempt) {
    CString name(kDefaultLogPath);
    // Attempt 0 takes LOGGING.csv, attempt 1 LOGGING.csv.0, and so on up to LOGGING.csv.9998 at
    // attempt 9999.
    if (attempt > 0) name.Format("%s.%ld", kDefaultLogPath, (long)(attempt - 1));
    const char* why = nullptr;
    err = OpenAt(name.Get(), fClear, path, why);
    if (!err) {
      Start();
      if (refusal)
        Print(kLogForce | kLogWarning, __FILE__, __LINE__, "", "The log file %s is not used: %s",
              mLogPath.Get(), refusal);
      return 0;
    }
    if (!FolderWritable(path)) break;  // no other name there would fare better
  }
  mActive = 0;
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (app) app->ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, err, "No log file could be opened at %s",
                         mLogPath.Get());
  return err;
}

// A file the log may never take, even when empty or missing: the preference file (with the
// copies kept beside it) and the logging configuration.
bool COS_ZFKMainLogWriter::IsModuleFile(const CString& fPath) {
  std::wstring path = OS_LongPathW(const_cast<CString&>(fPath).Get());
  CString own[2];
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (app) app->GetPrefFilePath(own[0]);
  ZFK_ResolvePath(mLayout->ConfigPath(), own[1]);
  for (CString& name : own) {
    std::wstring file = OS_LongPathW(name.Get());
    // Compares only as many characters as the module's file name has, ignoring case, so that name
    // with something added, such as ".old", is refused too. An empty name is skipped because it
    // would match every path.
    if (!file.empty() && _wcsnicmp(path.c_str(), file.c_str(), file.size()) == 0) return true;
  }
  return false;
}

// An empty file, or one that begins as this log does; read from the file's position.
bool COS_ZFKMainLogWriter::HoldsThisLog(CFile& fFile) {
  int64 size = fFile.GetEOF();
  if (size == 0) return true;
  CString start = LogStart();
  if (size < start.GetLength()) return false;
  CString head;
  return fFile.ReadIntoString(head, start.GetLength()) == 0 && head.Equals(start.Get());
}

// A full log is kept as "<log>.old" (replacing an older one) and started afresh; a file of
// that name that is no log stays, and the full log is then only emptied.
void COS_ZFKMainLogWriter::StartAfreshWhenFull() {
  // WriteRaw keeps the byte count up to date, so this test after a line needs no file call.
  if (mLogBytes < mLayout->MaxLogBytes()) return;
  CString path(mFile.GetPath()), old;
  old.Format("%s.old", path.Get());
  // Closed first, so that the move below does not meet the writer's own open handle.
  mFile.Close();
  CFile kept(old.Get());
  bool mayReplace = GetFileAttributesW(OS_LongPathW(old.Get()).c_str()) == INVALID_FILE_ATTRIBUTES ||
                    (kept.Open(1) == 0 && HoldsThisLog(kept));
  kept.Close();
  if (mayReplace) MoveFileExW(OS_LongPathW(path.Get()).c_str(), OS_LongPathW(old.Get()).c_str(), MOVEFILE_REPLACE_EXISTING);
  const char* why = nullptr;
  CString reopened;
  // Opened with clearing: after a move this makes a new file, and without one it empties the full
  // log. OpenAt also sets mLogBytes anew before Start writes, so the opening lines are not
  // measured against the old size.
  if (OpenAt(path.Get(), 1, reopened, why) == 0) Start();
  else mActive = 0;
}

// HoldsThisLog compares files with this text, so a change here or in the layout's header makes
// existing logs count as foreign and be refused.
CString COS_ZFKMainLogWriter::LogStart() {
  CString start("\r\n\r\n\r\n\r\n");
  start.Append(mLayout->Header());
  start.Append("\r\n");
  return start;
}

int16 COS_ZFKMainLogWriter::OpenAt(const char* fName, int16 fClear, CString& fPath, const char*& fWhy) {
  if (ZFK_ResolvePath(fName, fPath)) {
    fWhy = "its path climbs above its root";
    return errPathAboveRoot;
  }
  // The tests of the name come before Create, so a refused path is neither created nor opened.
  if (IsModuleFile(fPath)) {
    fWhy = "it is one of the module's own files";
    return errWritePermission;
  }
  std::wstring wide = OS_WideText(fPath.Get());
  if (OS_IsDeviceName(wide) || wide.compare(0, 4, L"\\\\.\\") == 0) {  // a port, a printer, a disk
    fWhy = "it names a device";
    return errWritePermission;
  }
  mFile.SetPath(fPath.Get());
  int16 err = mFile.Create("ZFK2", "TEXT");
  if (!err) err = mFile.Open(3);
  // Set ahead of the result, since callers read the reason only on failure; the content test below
  // replaces it with a closer one.
  fWhy = "it could not be opened";
  if (!err && !HoldsThisLog(mFile)) {
    fWhy = "it holds something other than this log";
    err = errWritePermission;
  }
  // Emptying waits until the contents have proved to be this log, so a foreign file keeps its
  // data.
  if (!err && fClear) err = mFile.SetEOF(0);
  mLogBytes = err ? 0 : mFile.GetEOF();
  // Writing goes on at the end: position 0 after clearing, the old length otherwise.
  if (!err) err = mFile.SetFPos(mLogBytes);
  if (err && mFile.IsOpen()) mFile.Close();
  return err;
}

int16 COS_ZFKMainLogWriter::Start() {
  // Must be set before the opening lines, which WriteLine drops while the log is inactive.
  mActive = 1;
  mWriteFailed = 0;
  WriteRaw(LogStart().Get());
  for (int32 i = 0; i < mLayout->OpeningLines(); ++i)
    WriteLine(0x402, ModuleName(), mLayout->OpeningSourceType(), "", 0, "", "");
  WriteBanners();
  return 0;
}

// The file layer logs its own calls: those lines are dropped while the writer writes.
int16 COS_ZFKMainLogWriter::WriteRaw(const char* fText) {
  int32 count = (int32)strlen(fText);
  if (count <= 0) return 0;
  // WriteLine arrives with the flag set and Start normally without it, so the earlier value is put
  // back instead of 0.
  int16 before = gWritingLine;
  gWritingLine = 1;
  int32 asked = count;
  int16 err = mFile.Write(count, fText);
  mLogBytes += count;
  int16 flushed = mFile.Flush();
  if (!err) err = flushed;
  // A write that gives no error but a different byte count is reported as a failure too.
  if (!err && count != asked) err = errIOError;
  gWritingLine = before;
  if (err && !mWriteFailed) {
    // Once: a full disk would otherwise report every line.
    mWriteFailed = 1;
    COS_ZFKMain* app = ZFK_GetMainApp();
    if (app)
      app->ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, 0, err, "The log file %s could not be written",
                    mFile.GetPath());
  }
  return err;
}

void COS_ZFKMainLogWriter::WriteBanners() {
  OSVERSIONINFOA info = OS_GetVersionInfo();
  Print(0x402, __FILE__, __LINE__, "", "Windows Build [%ld]", (long)info.dwBuildNumber);
  Print(0x402, __FILE__, __LINE__, "", "Windows Major Version [%ld]", (long)info.dwMajorVersion);
  Print(0x402, __FILE__, __LINE__, "", "Windows Minor Version [%ld]", (long)info.dwMinorVersion);
  Print(0x402, __FILE__, __LINE__, "", "Windows Platform ID [%ld]", (long)info.dwPlatformId);
  Print(0x402, __FILE__, __LINE__, "", "Windows Information [%s]", info.szCSDVersion);

  COS_ZFKMain* app = ZFK_GetMainApp();
  Print(0x402, __FILE__, __LINE__, "", "Compile Version [%s]", "RELEASE");
  CString product;
  // Without an application object this gives 29020000 + 2902 = 29022902.
  product.Format("%ld", (long)(29020000 + (app ? app->GetProductNo() : 2902)));
  Print(0x402, __FILE__, __LINE__, "", "ProductNo [%s]", product.Get());
  IOS_Application* host = app ? app->GetHostApplication(0) : nullptr;
  if (host) {
    int32 header = 0, interfaceNo = 0, type = 0;
    host->GetHostVersion(&header, &interfaceNo, &type);
    Print(0x402, __FILE__, __LINE__, "", "Application/Framework Type [%ld]", (long)type);
    Print(0x402, __FILE__, __LINE__, "", "ZFK Header [%lx]", (long)header);
    Print(0x402, __FILE__, __LINE__, "", "Interface [%ld]", (long)interfaceNo);
  }
}

int16 COS_ZFKMainLogWriter::WriteLine(int32 fFlags, const char* fProcess, int32 fSourceType, const char* fFile,
                                      int32 fLine, const char* fMethod, const char* fText) {
  if (!mActive) return 0;
  const int32 urgent = kLogForce | kLogWarning | kLogError;
  // Forced lines, warnings and errors pass whatever the source mask says; others need their source
  // switched on.
  if (!(fFlags & urgent) && !(fSourceType & mSourceMask)) return 0;
  // The strictest bit wins when several are set: error lets only urgent lines through, info adds
  // kLogInfo lines, debug passes the rest as well. No mode at all is an argument error.
  if (mMode & kLogModeError) {
    if (!(fFlags & urgent)) return 0;
  } else if (mMode & kLogModeInfo) {
    if (!(fFlags & (urgent | kLogInfo))) return 0;
  } else if (!(mMode & kLogModeDebug)) {
    return errBadArgument;
  }
  if (gWritingLine) return 0;
  gWritingLine = 1;

  // Lines filtered out have returned above and leave the indentation alone. A leave line steps
  // back before formatting and an entry line steps in after it, so with tab size 2 both stand in
  // the same column and the lines between them two further right. The length test absorbs a leave
  // without its entry.
  if ((fFlags & kLogLeave) && mIndent.GetLength() >= mTabSize) mIndent.CutRight(mTabSize);
  CString text = COS_LogLayout::Escape(fText ? fText : "");
  // The parts only borrow pointers, that of mIndent among them, so the indentation may not change
  // until FormatLine is done.
  COS_LogLine parts = {fFlags, mLayout->ProcessName(fProcess ? fProcess : ""), fFile ? fFile : "", fLine,
                       mIndent.Get(), fMethod ? fMethod : "", text.Get()};
  CString out;
  mLayout->FormatLine(out, parts);
  if (fFlags & kLogEntry)
    for (int32 i = 0; i < mTabSize; ++i) mIndent.Append(" ");
  int16 err = WriteRaw(out.Get());
  // Cleared before the roll-over, because a fresh log writes its opening through WriteLine, which
  // drops lines while the flag is set.
  gWritingLine = 0;
  StartAfreshWhenFull();
  return err;
}

void COS_ZFKMainLogWriter::Print(int32 fFlags, const char* fFile, int32 fLine, const char* fMethod,
                                 const char* fFormat, ...) {
  CString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatV(text, fFormat, args);
  va_end(args);
  WriteLine(fFlags, ModuleName(), kLogSrcDefault, fFile, fLine, fMethod, text.Get());
}

CString COS_ZFKMainLogWriter::DumpFileName(const char* fSuffix) {
  ++mDumpCount;
  CString name;
  // The number is hexadecimal, so the tenth dump is LOG_VALUE_a. Names repeat once OpenLogFile has
  // reset the count.
  name.Format(":TEMP:LOG_VALUE_%lx.%s", (unsigned long)mDumpCount, fSuffix);
  return name;
}

int16 COS_ZFKMainLogWriter::Dump(int32 fSourceType, const char*, int32 fKind, void* fData) {
  if (!(fSourceType & mSourceMask) || !fData) return 0;
  int16 err = 0;
  if (fKind == kDumpHandle && (mMode & kLogDumpHandle)) {
    CString name = DumpFileName("bin");
    CString path;
    ZFK_ResolvePath(name.Get(), path);
    err = ZFK_WriteTextFile(path.Get(), *(COS_Handle*)fData, "CWIE");
    Print(kLogValueLine, __FILE__, __LINE__, "", "COS_Handle dump to file: [%s]", name.Get());
  } else if (fKind == kDumpTree) {
    CB_LLArray* tree = (CB_LLArray*)fData;
    if (mMode & kLogDumpLLArray) {
      CString name = DumpFileName("bin");
      CString path;
      ZFK_ResolvePath(name.Get(), path);
      err = tree->WriteToFile(path.Get(), 0);
      Print(kLogValueLine, __FILE__, __LINE__, "", "CB_LLArray dump to file: [%s]", name.Get());
      // The text form only adds to the binary one: without kLogDumpLLArray this flag does nothing.
      // Both take a number, so a first tree gives LOG_VALUE_1.bin and LOG_VALUE_2.txt.
      if (mMode & kLogDumpLLArrayAsText) {
        CString textName = DumpFileName("txt");
        CString textPath;
        ZFK_ResolvePath(textName.Get(), textPath);
        CFile file(textPath.Get());
        err = file.Create("CWIE", "TEXT");
        if (!err) err = file.Open(2);
        if (!err) err = file.SetEOF(0);
        if (!err && !tree->Dump(&file)) err = errEndOfFile;  // the dump answers 1 when written
        // Closed after a failure as well; the close error counts only when nothing failed earlier.
        int16 closeErr = file.Close();
        if (!err) err = closeErr;
        Print(kLogValueLine, __FILE__, __LINE__, "", "CB_LLArray dump to file: [%s]", textName.Get());
      }
    }
  }
  return err;
}
