/*
 * Turns the parts of a log entry into one TAB-separated line and supplies the default settings for
 * the log file. FormatLine shortens long names, picks the level and tag texts from the flags and
 * joins the columns in the order Header names them. The virtual methods can be replaced by a
 * derived layout, while the static helpers keep no state.
 */
#include "UOS_LogLayout.h"

#include <cstring>

#include "UZFKLog.h"

namespace {

// "..." and the last fKeep characters when the text is longer than that.
CString CutLeft(const char* fText, int32 fKeep) {
  int32 length = (int32)strlen(fText);
  if (length <= fKeep) return CString(fText);
  CString cut("...");
  // The result is fKeep + 3 characters long, which matches the column widths in FormatLine: 15
  // gives 18 and 40 gives 43.
  cut.Append(fText + length - fKeep);
  return cut;
}

}  // namespace

const char* COS_LogLayout::ConfigPath() { return ":PREF:LOGGING.config"; }
int16 COS_LogLayout::FileNamedByConfig() { return 1; }
const char* COS_LogLayout::Header() { return "LEVEL\tTIME\tPROCESS\tFILE\tLINE\tINFOTAG\tMETHODE/FUNCTION\tINFOTEXT"; }
int32 COS_LogLayout::OpeningLines() { return 2; }
int32 COS_LogLayout::OpeningSourceType() { return 0; }
int64 COS_LogLayout::MaxLogBytes() { return 8 << 20; }
const char* COS_LogLayout::ProcessName(const char* fGiven) { return fGiven; }

void COS_LogLayout::FormatLine(CString& fOut, const COS_LogLine& fLine) {
  CString lineText;
  lineText.Format("......%ld", (long)fLine.mLine);
  CString lineColumn(lineText.Get() + (lineText.GetLength() > 5 ? lineText.GetLength() - 5 : 0));
  CString process = CutLeft(fLine.mProcess, 15);
  CString file = CutLeft(fLine.mFile, 40);
  fOut.Format("%s\t%TIME\t%18s\t%43s\t%s\t%s\t%s%s\t%s%LF", LevelText(fLine.mFlags), process.Get(), file.Get(),
              lineColumn.Get(), InfoTag(fLine.mFlags), fLine.mIndent, fLine.mMethod, fLine.mText);
}

const char* COS_LogLayout::LevelText(int32 fFlags) {
  // The order decides when several flags are set: info or debug blanks the level even beside an
  // error, and a warning wins over an error.
  if (fFlags & (kLogInfo | kLogDebug)) return "";
  if (fFlags & kLogWarning) return "-!-";
  if (fFlags & kLogError) return "<!!>";
  return "";
}

const char* COS_LogLayout::InfoTag(int32 fFlags) {
  if (fFlags & kLogEntry) return ">>>>>>";
  if (fFlags & kLogLeave) return "<<<<<<";
  if (fFlags & kLogValue) return "-------";
  if (fFlags & kLogCheck) return "?:?:?:";
  if (fFlags & kLogTrace) return "->->->";
  return "??";
}

CString COS_LogLayout::Escape(const char* fText) {
  CString out;
  for (const char* p = fText; *p; ++p) {
    switch (*p) {
      case '\t': out.Append("\\t"); break;
      case '\n': out.Append("\\n"); break;
      case '\r': out.Append("\\r"); break;
      default: {
        char one[2] = {*p, 0};
        out.Append(one);
      }
    }
  }
  return out;
}
