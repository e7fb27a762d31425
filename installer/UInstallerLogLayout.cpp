/*
 * Writes log lines as tab-separated fields in the order of the header text.
 */
#include "UInstallerLogLayout.h"

#include "UOS_ZFKMain.h"

const char* CInstallerLogLayout::Header() {
  return "LEVEL\tTIME\tINFOTAG\tPROCESS\tFILE\tLINE\tMETHODE/FUNCTION\tINFOTEXT";
}

const char* CInstallerLogLayout::ProcessName(const char*) {
  // The given name is ignored. The first call settles the name, even an empty one.
  if (!mNamed) {
    COS_ZFKMain* app = ZFK_GetMainApp();
    mProcessName.Assign(app ? app->GetModuleName() : "");
    mNamed = true;
  }
  return mProcessName.Get();
}

void CInstallerLogLayout::FormatLine(CString& fOut, const COS_LogLine& fLine) {
  // %TIME and %LF take no argument; indent and method share one column.
  fOut.Format("%s\t%TIME\t%s\t%s\t%s\t%ld\t%s%s\t%s%LF", LevelText(fLine.mFlags), InfoTag(fLine.mFlags),
              ProcessName(fLine.mProcess), fLine.mFile, (long)fLine.mLine, fLine.mIndent, fLine.mMethod, fLine.mText);
}
