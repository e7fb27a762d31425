#pragma once
// COS_LogLayout: how the structured log writer lays out its file. It names the configuration
// file, says whether the configuration may name the log file (and numbered names beside a busy
// one are tried), and puts each line's columns together. The default is the module's own
// layout; a framework revision that logs differently hands the writer a layout of its own and
// keeps ownership of it (COS_ZFKMainLogWriter::SetLayout).
#include "UString.h"

// One line's parts as the writer hands them over: the text is already escaped, the
// indentation is the writer's current one.
struct COS_LogLine {
  int32 mFlags;
  const char* mProcess;
  const char* mFile;
  int32 mLine;
  const char* mIndent;
  const char* mMethod;
  const char* mText;
};

class COS_LogLayout {
public:
  virtual ~COS_LogLayout() = default;
  virtual const char* ConfigPath();        // ":PREF:LOGGING.config"
  virtual int16 FileNamedByConfig();       // 1: the FILE key applies and busy files are passed by
  virtual const char* Header();            // the column names, TAB-separated
  virtual int32 OpeningLines();            // lines of kind 0x402 after the header (2)
  virtual int32 OpeningSourceType();       // their source type (0)
  // The size past which the log is started afresh, the full one kept beside it (8 MiB).
  virtual int64 MaxLogBytes();
  // The process column's text for what the log front end passed (the default keeps it).
  virtual const char* ProcessName(const char* fGiven);
  virtual void FormatLine(CString& fOut, const COS_LogLine& fLine);

  // Shared by the layouts: the level column, the info tag, and the text's TABs and line breaks
  // written as "\t", "\n" and "\r".
  static const char* LevelText(int32 fFlags);
  static const char* InfoTag(int32 fFlags);
  static CString Escape(const char* fText);
};
