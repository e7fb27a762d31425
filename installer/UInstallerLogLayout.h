#pragma once
// CInstallerLogLayout: the installer's structured log. Its configuration lies in the temporary
// folder (":TEMP:LOGGING.config"), the log is always ":TEMP:LOGGING.csv", the process column
// holds the program's module name (taken the first time a line is written), and a line's
// columns run LEVEL, TIME, INFOTAG, PROCESS, FILE, LINE, METHODE/FUNCTION, INFOTEXT, every
// field at its full length. The application object owns it and hands it to its log writer.
#include "UOS_LogLayout.h"

class CInstallerLogLayout : public COS_LogLayout {
public:
  const char* ConfigPath() override { return ":TEMP:LOGGING.config"; }
  int16 FileNamedByConfig() override { return 0; }
  const char* Header() override;
  int32 OpeningLines() override { return 1; }
  int32 OpeningSourceType() override { return 2; }
  const char* ProcessName(const char* fGiven) override;
  void FormatLine(CString& fOut, const COS_LogLine& fLine) override;

private:
  CString mProcessName;
  bool mNamed = false;
};
