#pragma once
// CFileLog: one of the main dialog's small HTML pages (picture information, search information,
// the current settings), built from the templates of string table XSTR 20003 and written as a
// UTF-8 file. Every value that comes from outside (layer names, link paths, file and folder
// names, the mask) is HTML-escaped, so a name shows as text whatever it contains. The settings
// belong to the application object; records and candidates to the scanner.
#include <string>

#include "UWString.h"
#include "UZFKTypes.h"

class CPictureArray;
class CPictureCandidate;
class CPrefSettings;

class CFileLog {
public:
  // String tables the pages read: templates, settings captions, information labels.
  enum { kHtmlCode = 20003, kCfgStrings = 20002, kFileInfoStrings = 20004 };

  explicit CFileLog(CPrefSettings* fSettings = nullptr);

  void SetFileName(const CWString& fPath) { fFileName.Assign(fPath); }
  void SetPrefSet(CPrefSettings* fSettings) { mSettings = fSettings; }

  // Each builds the whole page and writes the file: 0, or the file tools' code.
  [[nodiscard]] ZFKErr WritePicInfo(CPictureArray* fRecord);
  [[nodiscard]] ZFKErr WriteCandidateInfo(CPictureCandidate* fCandidate);
  [[nodiscard]] ZFKErr WriteConfig();
  [[nodiscard]] ZFKErr WriteSearchInfo(const CWString& fFolder, const CWString& fLastFound);
  // The page once the search ended (fStopped: by Stop): what it walked, and no reload.
  [[nodiscard]] ZFKErr WriteSearchEnd(int16 fStopped, int32 fFolders, int32 fFiles, const CWString& fLastFound);

  // "&", "<", ">" and the double quote as entities; the text is UTF-8.
  static std::string EscapeHtml(const std::string& fText);
  // The German umlauts and sharp s of a UTF-8 text as named entities.
  static std::string EncodeUmlauts(const std::string& fText);

private:
  void Header(bool fRefresh, int32 fTemplate);
  void Row(const std::string& fLabel, const std::string& fValue);
  void InfoRowText(int32 fLabel, const std::string& fText);
  void InfoRowNumber(int32 fLabel, int32 fNumber);
  void CfgRow(const std::string& fText);
  void CfgCaptionRow(int32 fIndex);
  void CfgPlainRow(const std::string& fText, bool fRed = false);
  void WriteFolderRows();
  void WriteNameRules();
  void WriteDocumentRules();
  void WriteAutomationRows();
  void AppendTemplate(int32 fIndex);
  [[nodiscard]] ZFKErr WritePage();

  std::string mPage;
  CWString fFileName;
  CPrefSettings* mSettings;
};

// A string table entry in the current language as UTF-8 (empty when missing).
std::string PixString(int32 fTable, int32 fIndex);
