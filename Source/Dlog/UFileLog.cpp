/*
 * Builds small HTML pages as UTF-8 text in memory and writes each to disk in one go. A page method
 * starts with Header, which replaces whatever mPage held, adds its rows and a footer template, and
 * ends in WritePage, whose code it returns. Markup, labels and captions come from string tables
 * through PixString; the values come from records, candidates, settings or arguments and are
 * escaped on their way into a row. SetFileName has to name the target before a page method runs.
 */
#include "UFileLog.h"

#include "IOS_Application.h"
#include "UB_LLArray.h"
#include "UOS_HostCalls.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UPrefSettings.h"
#include "UStringTools.h"
#include "UZFK_FileTools.h"
#include "UZFKGlobal.h"

namespace {

// Templates of XSTR 20003.
enum {
  // The numbers are positions in the string table, so a template that moves there has to move here
  // too.
  kPicInfoHeader = 0, kPicInfoRow = 1, kPicInfoFooter = 2, kCfgHeader = 3, kCfgRowBullet = 4, kCfgFooter = 5,
  kRefresh = 6, kCfgRowPlain = 7, kCfgRowRed = 8
};
// Labels of XSTR 20004.
enum { kLblPage = 0, kLblLayer = 1, kLblSize = 2, kLblDimensions = 3, kLblDPI = 4, kLblDate = 5, kLblModel = 6,
       kLblFormat = 7, kLblPath = 8, kLblStatus = 9 };
// Captions of XSTR 20002.
enum {
  // Some entries are reached by adding a stored list choice to a first number: 15 for the embedded
  // picture choice, 20 for the model, 25 for the DPI comparison. Those runs must stay unbroken and
  // in the order of the choices.
  kCapCaseSensitive = 0, kCapUseSuffix = 1, kCapSearchAll = 2, kCapLastModified = 3, kCapMasterPages = 4,
  kCapAllOpenDocu = 5, kCapEmbeddedPicts = 6, kCapVisibleLayer = 7, kCapLockedLayer = 8, kCapPreview = 9,
  kCapAskAssign = 10, kCapAutoAssign = 11, kCapAutoSearchAndAssign = 12, kCapAutoClose = 13, kCapEmbedGroup = 14,
  kCapEmbedKeep = 15, kCapModel = 18, kCapDPI = 19, kCapModelRGB = 20, kCapModelAsDoc = 24, kCapDPIEqual = 25,
  kCapDPIAsDoc = 28, kCapFirstDot = 29, kCapWildcard = 30, kCapFolder = 31, kCapMatch = 32, kCapMask = 33,
  kCapInformation = 34, kCapIgnoreLinked = 35
};

// Spelled as UTF-8 bytes, so the page text does not depend on the encoding the compiler assumes
// for the source.
const char* const kTimes = "\xC3\x97";  // U+00D7

// Fills a single placeholder: later occurrences stay, and a text without the placeholder is left
// as it is.
void ReplaceFirst(std::string& fText, const char* fFind, const std::string& fBy) {
  size_t at = fText.find(fFind);
  if (at != std::string::npos) fText.replace(at, std::char_traits<char>::length(fFind), fBy);
}

std::string Utf8(CWString& fText) { return fText.GetLength() ? std::string(fText.GetUTF8()) : std::string(); }
std::string Utf8(CString& fText) { return fText.GetLength() ? std::string(fText.GetUTF8()) : std::string(); }
// A record's or a candidate's texts; the narrow ones are in the system code page.
std::string Utf8(const uchar16* fText) {
  CWString text(fText);
  return Utf8(text);
}
std::string Utf8(const char* fText) {
  CString text(fText);
  return Utf8(text);
}

std::string Number(int32 fValue) { return std::to_string(static_cast<long>(fValue)); }

// Without a host application the answer is no, which leaves the embedded picture rows off the
// settings page.
bool IsLayoutHost() {
  IOS_Application* host = ZFK_GetHostApplication();
  return host && host->GetHostKind() == kHostKindLayoutApp;
}

}  // namespace

// A failed lookup gives an empty string instead of an error. Row then drops the line whose label
// is missing, and a missing template adds nothing to the page.
std::string PixString(int32 fTable, int32 fIndex) {
  CString text;
  if (ZFK_GetListString(text, fTable, fIndex) != errNoErr) return std::string();
  return Utf8(text);
}

// The settings may be null; WriteConfig then writes a page without rows.
CFileLog::CFileLog(CPrefSettings* fSettings) : mSettings(fSettings) {}

// Works byte by byte in one pass, so the ampersand of an entity just written is not escaped again.
// The bytes of a multi-byte UTF-8 character are all above the ASCII range and so pass through
// unchanged.
std::string CFileLog::EscapeHtml(const std::string& fText) {
  std::string out;
  out.reserve(fText.size());
  for (char c : fText) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Each listed letter is a two-byte UTF-8 sequence. A match writes the entity and skips both bytes,
// anything else is copied one byte at a time: in "Größe" the bytes C3 B6 and C3 9F are replaced
// and the other letters stay. At the last byte, compare looks at just the one byte left and finds
// no match.
std::string CFileLog::EncodeUmlauts(const std::string& fText) {
  static const struct { const char* utf8; const char* entity; } kUmlauts[] = {
      {"\xC3\xA4", "&auml;"}, {"\xC3\x84", "&Auml;"}, {"\xC3\xB6", "&ouml;"}, {"\xC3\x96", "&Ouml;"},
      {"\xC3\xBC", "&uuml;"}, {"\xC3\x9C", "&Uuml;"}, {"\xC3\x9F", "&szlig;"}};
  std::string out;
  for (size_t i = 0; i < fText.size();) {
    bool replaced = false;
    for (const auto& u : kUmlauts)
      if (fText.compare(i, 2, u.utf8) == 0) {
        out += u.entity;
        i += 2;
        replaced = true;
        break;
      }
    if (!replaced) out.push_back(fText[i++]);
  }
  return out;
}

// ---- building blocks ----

void CFileLog::AppendTemplate(int32 fIndex) { mPage += PixString(kHtmlCode, fIndex); }

// Assigning rather than appending drops the previous page, so one object can write several pages
// in turn. It therefore has to run before any row is added.
void CFileLog::Header(bool fRefresh, int32 fTemplate) {
  mPage = PixString(kHtmlCode, fTemplate);
  if (fRefresh) ReplaceFirst(mPage, "<!-- ___REFRESHTAG___ -->", PixString(kHtmlCode, kRefresh));
}

// The values are put into the row before it joins the page, so a value that happens to hold a
// placeholder is never filled in itself.
void CFileLog::Row(const std::string& fLabel, const std::string& fValue) {
  // An unknown value leaves out its whole line, so callers can pass empty texts without checking
  // them.
  if (fLabel.empty() || fValue.empty()) return;
  std::string row = PixString(kHtmlCode, kPicInfoRow);
  // The label, which comes from a string table, goes in first. The value goes in last, so no later
  // replacement can touch it.
  ReplaceFirst(row, "___TABLEROWVALUE1___", EscapeHtml(fLabel));
  ReplaceFirst(row, "___TABLEROWVALUE2___", EscapeHtml(fValue));
  mPage += row;
}

void CFileLog::InfoRowText(int32 fLabel, const std::string& fText) { Row(PixString(kFileInfoStrings, fLabel), fText); }

// Zero stands for not known and gives no row.
void CFileLog::InfoRowNumber(int32 fLabel, int32 fNumber) {
  if (fNumber != 0) InfoRowText(fLabel, Number(fNumber));
}

void CFileLog::CfgRow(const std::string& fText) {
  std::string row = PixString(kHtmlCode, kCfgRowBullet);
  ReplaceFirst(row, "___TABLEROWVALUE___", EscapeHtml(fText));
  mPage += row;
}

void CFileLog::CfgCaptionRow(int32 fIndex) { CfgRow(PixString(kCfgStrings, fIndex)); }

// Escaping has to come before the umlauts: the other way round, the ampersands of the umlaut
// entities would be escaped and show as text.
void CFileLog::CfgPlainRow(const std::string& fText, bool fRed) {
  std::string row = PixString(kHtmlCode, fRed ? kCfgRowRed : kCfgRowPlain);
  ReplaceFirst(row, "___TABLEROWVALUE___", EncodeUmlauts(EscapeHtml(fText)));
  mPage += row;
}

// Needs the file name set beforehand. A failed write is reported through the returned code alone.
ZFKErr CFileLog::WritePage() {
  CString bytes(mPage.c_str());
  return ZFK_FileWriteW(bytes, fFileName);
}

// ---- pages ----

ZFKErr CFileLog::WritePicInfo(CPictureArray* fRecord) {
  Header(false, kPicInfoHeader);
  using R = CPictureArray;
  // A null record or one without a picture path still gives a valid page, made of header and
  // footer.
  if (fRecord && *fRecord->Text(R::kPicPath)) {
    InfoRowNumber(kLblPage, fRecord->mPageNum);
    InfoRowText(kLblLayer, Utf8(fRecord->Text(R::kLayerName)));
    std::string height = Utf8(fRecord->Text(R::kHeight)), width = Utf8(fRecord->Text(R::kWidth));
    // Both measures are needed, since one alone would read as a broken pair. The height comes
    // first: height 40 and width 60 show as 40, the times sign, 60.
    if (!height.empty() && !width.empty()) InfoRowText(kLblDimensions, height + " " + kTimes + " " + width);
    InfoRowNumber(kLblDPI, fRecord->mDPI);
    InfoRowText(kLblModel, Utf8(fRecord->Text(R::kModel)));
    InfoRowText(kLblFormat, Utf8(fRecord->Text(R::kFormat)));
    if (fRecord->mStatus == kPicEmbedded) InfoRowText(kLblStatus, PixString(CPixtrovarMain::kStrings, kMsgEmbedded));
    InfoRowText(kLblPath, Utf8(fRecord->Text(R::kPicPath)));
  }
  AppendTemplate(kPicInfoFooter);
  return WritePage();
}

ZFKErr CFileLog::WriteCandidateInfo(CPictureCandidate* fCandidate) {
  using K = CPictureCandidate;
  Header(false, kPicInfoHeader);
  // The same rule as for a record: without a path the page stays empty. Size and date are rows a
  // record's page does not have.
  if (fCandidate && *fCandidate->Text(K::kPath)) {
    InfoRowText(kLblSize, Utf8(fCandidate->Text(K::kSize)));
    std::string height = Utf8(fCandidate->Text(K::kHeight));
    std::string width = Utf8(fCandidate->Text(K::kWidth));
    if (!height.empty() && !width.empty()) InfoRowText(kLblDimensions, height + " " + kTimes + " " + width);
    InfoRowNumber(kLblDPI, fCandidate->Get(K::kDPI));
    InfoRowText(kLblDate, Utf8(fCandidate->Text(K::kDate)));
    InfoRowText(kLblModel, Utf8(fCandidate->Text(K::kModel)));
    InfoRowText(kLblFormat, Utf8(fCandidate->Text(K::kFormat)));
    InfoRowText(kLblPath, Utf8(fCandidate->Text(K::kPath)));
  }
  AppendTemplate(kPicInfoFooter);
  return WritePage();
}

ZFKErr CFileLog::WriteSearchInfo(const CWString& fFolder, const CWString& fLastFound) {
  // The refresh tag lets the browser reload the page while the search goes on rewriting it.
  Header(true, kPicInfoHeader);
  // Utf8 takes its text by non-const reference, so the const arguments are copied first.
  CWString folder(fFolder), found(fLastFound);
  Row(PixString(CPixtrovarMain::kStrings, kMsgScanningFolder), Utf8(folder));
  // Before the first hit the text is empty, and Row leaves this line out.
  Row(PixString(CPixtrovarMain::kStrings, kMsgLastFound), Utf8(found));
  AppendTemplate(kPicInfoFooter);
  return WritePage();
}

ZFKErr CFileLog::WriteSearchEnd(int16 fStopped, int32 fFolders, int32 fFiles, const CWString& fLastFound) {
  // The search is over and the page is final, so it carries no refresh tag.
  Header(false, kPicInfoHeader);
  CString format, counts;
  ZFK_GetListString(format, CPixtrovarMain::kStrings, kMsgSearchedCounts);
  // The table text has to hold two long conversions, folders before files, in each language; the
  // casts match the arguments to them.
  counts.Format(format.Get(), static_cast<long>(fFolders), static_cast<long>(fFiles));
  CWString found(fLastFound);
  // How the search ended is the label of the row, and the counts are its value.
  Row(PixString(CPixtrovarMain::kStrings, fStopped ? kMsgSearchStopped : kMsgSearchDone), Utf8(counts));
  Row(PixString(CPixtrovarMain::kStrings, kMsgLastFound), Utf8(found));
  AppendTemplate(kPicInfoFooter);
  return WritePage();
}

void CFileLog::WriteFolderRows() {
  CfgRow(PixString(kCfgStrings, kCapFolder) + ":");
  // The settings object keeps the position of the walk, so it is set back to the start before the
  // loop. Paths reported with valid 0 are shown in the red row.
  mSettings->RewindPaths();
  CWString path;
  int32 valid = 0;
  while (mSettings->NextPath(path, valid)) CfgPlainRow(Utf8(path), valid == 0);
}

// Wildcard search replaces the suffix and case rules, so the page lists either those or the mask
// with its match count, not both.
void CFileLog::WriteNameRules() {
  CPrefSettings& s = *mSettings;
  if (!s.mWildcardSearchChk) {
    // The two suffix rows show when exactly one of the switches is on; with both or neither, no
    // suffix row appears.
    if (s.mIgnoreSuffix && !s.mFirstDotIsSuffixBegin) CfgCaptionRow(kCapUseSuffix);
    if (!s.mIgnoreSuffix && s.mFirstDotIsSuffixBegin) CfgCaptionRow(kCapFirstDot);
    if (s.mCaseSensitive) CfgCaptionRow(kCapCaseSensitive);
    return;
  }
  std::string wildcard = PixString(kCfgStrings, kCapWildcard);
  // Cuts the caption's last character, because here it stands alone as a heading. This removes one
  // byte, so the caption must end in a single-byte character. The check is needed because pop_back
  // on an empty string is undefined.
  if (!wildcard.empty()) wildcard.pop_back();
  CfgRow(wildcard);
  CfgPlainRow(PixString(kCfgStrings, kCapMatch) + Number(s.mWildcardMatchCnt));
  CfgPlainRow(PixString(kCfgStrings, kCapMask) + Utf8(s.mWildcardEdit));
}

void CFileLog::WriteDocumentRules() {
  CPrefSettings& s = *mSettings;
  if (s.mUseMasterPages) CfgCaptionRow(kCapMasterPages);
  if (s.mAllOpenDocu) CfgCaptionRow(kCapAllOpenDocu);
  if (s.mOnlyVisibleLayer) CfgCaptionRow(kCapVisibleLayer);
  if (s.mUseProtectedLayer) CfgCaptionRow(kCapLockedLayer);
  if (s.mIgnoreLinkedPictures) CfgCaptionRow(kCapIgnoreLinked);
  // The switch has a meaning in the layout application alone, so a stored value is not shown
  // elsewhere.
  if (s.mUseEmbeddedPicts && IsLayoutHost()) CfgCaptionRow(kCapEmbeddedPicts);
  if (s.mUseLastModified) CfgCaptionRow(kCapLastModified);
  // Last modified and wildcard search both take precedence, so this row is left out when either is
  // on.
  if (s.mSearchAll && !s.mUseLastModified && !s.mWildcardSearchChk) CfgCaptionRow(kCapSearchAll);
}

void CFileLog::WriteAutomationRows() {
  CPrefSettings& s = *mSettings;
  // Searching and assigning by itself counts only together with picture information. The same
  // value later suppresses the row about asking before assignment.
  bool automatic = s.mShowPictureInformation && s.mAutoSearchAndAssign;
  if (s.mShowPictureInformation && s.mAutoAssign) {
    CfgCaptionRow(kCapAutoAssign);
    if (s.mAutoAssignRowData == CPrefSettings::kAssignByDPI) {
      // The operator is an offset into the comparison captions: 0 reads entry 25, 1 reads entry
      // 26. Taking the document's DPI has its own entry and no number after it.
      int32 op = s.mDPICompareOperatorRowData;
      if (op == CPrefSettings::kDPIAsDocument) CfgPlainRow(PixString(kCfgStrings, kCapDPIAsDoc));
      else CfgPlainRow(PixString(kCfgStrings, kCapDPI) + ": " + PixString(kCfgStrings, kCapDPIEqual + op) + " " + Number(s.mDPI));
    } else {
      // The model is an offset from entry 20, so 2 reads entry 22; taking the document's model is
      // tested first because it has its own caption.
      int32 model = s.mModelRowData == CPrefSettings::kModelAsDocument ? kCapModelAsDoc : kCapModelRGB + s.mModelRowData;
      CfgPlainRow(PixString(kCfgStrings, kCapModel) + ": " + PixString(kCfgStrings, model));
    }
  }
  if (automatic) CfgCaptionRow(kCapAutoSearchAndAssign);
  if (s.mAutoClose) CfgCaptionRow(kCapAutoClose);
  if (s.mShowPictureInformation) CfgCaptionRow(kCapInformation);
  if (s.mShowPicturePreview) CfgCaptionRow(kCapPreview);
  // The question is not listed when all open documents are handled or when assignment runs by
  // itself.
  if (s.mAskAssign && !s.mAllOpenDocu && !automatic) CfgCaptionRow(kCapAskAssign);
  if (IsLayoutHost())
    CfgRow(PixString(kCfgStrings, kCapEmbedGroup) + ": " + PixString(kCfgStrings, kCapEmbedKeep + s.mIDEmbeddedRow));
}

ZFKErr CFileLog::WriteConfig() {
  Header(false, kCfgHeader);
  if (mSettings) {
    WriteFolderRows();
    WriteNameRules();
    WriteDocumentRules();
    WriteAutomationRows();
  }
  AppendTemplate(kCfgFooter);
  return WritePage();
}
