#pragma once
// The application object's structured log writer (factory type 38): reads ":PREF:LOGGING.config"
// at start-up, filters each line by its flags and source type, and appends tab-separated lines
// to the log file (":TEMP:LOGGING.csv" by default); on request it dumps memory blocks and item
// trees into numbered files beside it. Where the configuration lies and how a line looks is its
// layout's (the module's own unless SetLayout gives another).
#include "UFile.h"
#include "UOS_LogLayout.h"
#include "UOS_ZFKMainLogging.h"
#include "UString.h"

// Bits of the mode word.
enum : uint32 {
  kLogModeError = 0x2,
  kLogModeInfo = 0x4,
  kLogModeDebug = 0x8,
  kLogDebugModeError = 0x10,
  kLogDebugModeInfo = 0x20,
  kLogDebugModeDebug = 0x40,
  kLogDumpLLArray = 0x10000000,
  kLogDumpLLArrayAsText = 0x40000000,
  kLogDumpHandle = 0x20000000
};

class COS_ZFKMainLogWriter : public COS_ZFKMainLogging {
public:
  COS_ZFKMainLogWriter();
  ~COS_ZFKMainLogWriter() override;

  void Release() override;     // does nothing: the writer belongs to the application object
  int16 IsActive() override;
  int16 WriteLine(int32 fFlags, const char* fProcess, int32 fSourceType, const char* fFile, int32 fLine,
                  const char* fMethod, const char* fText) override;
  int16 Dump(int32 fSourceType, const char* fProcess, int32 fKind, void* fData) override;

  // The layout the writer follows from now on (null: the module's own); the caller keeps it.
  void SetLayout(COS_LogLayout* fLayout);
  // Reads the configuration when the flags are negative and opens the log when it says so.
  int16 ReadFlags(int32 fFlags);
  // Reads configuration text (already in memory) as ReadFlags does with the file's text.
  void ApplyConfig(CString& fText);
  // Opens the configured file; when it cannot take the log (its path climbs above its root, it
  // is one of the module's own files, it names a device, it holds something other than this
  // log, it cannot be opened) the log goes to the default file, or a numbered one beside it when that is held,
  // and says why. A folder that cannot be written ends the search at the first name.
  int16 OpenLogFile(int16 fClear);
  void Print(int32 fFlags, const char* fFile, int32 fLine, const char* fMethod, const char* fFormat, ...);
  void Close();

  int32 GetMode() const { return mMode; }
  int32 GetSourceMask() const { return mSourceMask; }
  int32 GetTabSize() const { return mTabSize; }

private:
  // Opens one file as the log (made when missing): 0, or the error with fWhy saying why.
  int16 OpenAt(const char* fName, int16 fClear, CString& fPath, const char*& fWhy);
  bool IsModuleFile(const CString& fPath);
  bool HoldsThisLog(CFile& fFile);  // the open file is empty or begins with LogStart
  void StartAfreshWhenFull();
  CString LogStart();   // four empty lines and the header line
  int16 Start();        // writes the header and banners into the opened file
  int16 WriteRaw(const char* fText);  // 0, or the write's error (reported the first time)
  void WriteBanners();
  CString DumpFileName(const char* fSuffix);

  COS_LogLayout* mLayout;
  CFile mFile;
  int32 mTabSize;
  CString mIndent;
  int32 mDumpCount;
  int32 mMode;
  int32 mSourceMask;
  int16 mActive;
  int16 mClear;
  int16 mWriteFailed;    // a failed write was reported; later ones are only answered
  CString mLogPath;      // the configured framework path
  int64 mLogBytes = 0;   // the open log's size
};
