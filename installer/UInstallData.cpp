/*
 * Reads fields from data nodes with defaults for absent ones, checks versions and destinations,
 * and joins and compares paths. Everything here works on text and nodes alone, without touching
 * the disk or keeping state. InnwSplitDestination builds on InnwIsPlaceholder and InnwStaysBelow
 * to refuse a bad destination early; CInstallWap then joins the parts with InnwJoinPath and checks
 * the result again with InnwRelativePath.
 */
#include "UInstallData.h"

#include <cctype>
#include <cstring>
#include <cwchar>

#include "UB_LLArray.h"

namespace {

// Tokens are compared whole, with both percent signs and ignoring case. CInstallWap takes the
// first from the chosen program's folder and asks the system for the others.
const char* const kPlaceholders[] = {"%Prog%", "%SysPreferences%", "%SysUserPreferences%", "%SysTemporary%",
                                     "%System%", "%SysVolume%", "%SysApplication%"};

bool AllDigits(const char* fText, size_t fLength) {
  // At most five digits, so the largest value is 99999 and the later atoi cannot overflow.
  if (fLength == 0 || fLength > 5) return false;
  for (size_t i = 0; i < fLength; ++i)
    if (!isdigit(static_cast<unsigned char>(fText[i]))) return false;
  return true;
}

// Splits a text at dots into numbers; false for anything else.
bool DottedNumbers(const char* fText, int32* fOut, int fMinParts, int fMaxParts) {
  int parts = 0;
  const char* p = fText ? fText : "";
  while (true) {
    const char* dot = strchr(p, '.');
    size_t length = dot ? static_cast<size_t>(dot - p) : strlen(p);
    // The count is checked before the write, so fOut needs room for fMaxParts numbers only. With 2
    // as minimum and maximum, 10.0 gives 10 and 0, while 10 alone, 10. with its empty last part,
    // and 1.2.3 are refused.
    if (parts >= fMaxParts || !AllDigits(p, length)) return false;
    fOut[parts++] = atoi(std::string(p, length).c_str());
    if (!dot) break;
    p = dot + 1;
  }
  return parts >= fMinParts;
}

// A path component the system reads as "..": two dots, or more dots and blanks only (it drops
// trailing dots and blanks from a name).
bool Climbs(const std::string& fPart) {
  // A single dot is too short to count, but dots followed by blanks do count.
  return fPart.size() > 1 && fPart.find_first_not_of(". ") == std::string::npos;
}

std::string Lower(std::string fText) {
  for (char& c : fText) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return fText;
}

}  // namespace

const char* InnwText(CB_LLArray* fNode, int32 fField) { return fNode ? fNode->GetCStringText(fField) : ""; }

int32 InnwNumber(CB_LLArray* fNode, int32 fField) { return fNode ? fNode->GetValue<int32>(fField, 0) : 0; }

bool InnwIsText(CB_LLArray* fNode, int32 fField) {
  CB_LLArrayItem* item = fNode ? fNode->FindItem(fField) : nullptr;
  return !item || item->GetType() == kLLType_CString;
}

bool InnwIsNumber(CB_LLArray* fNode, int32 fField) {
  CB_LLArrayItem* item = fNode ? fNode->FindItem(fField) : nullptr;
  if (!item) return true;
  switch (item->GetType()) {
    case kLLType_int16: case kLLType_uint16: case kLLType_int32: case kLLType_uint32: return true;
    case kLLType_CString: {
      const char* text = fNode->GetCStringText(fField);
      // A text passes with one to five digits; an empty text, a sign or a blank fails.
      return AllDigits(text, strlen(text));
    }
    default: return false;
  }
}

bool InnwParseWindowsVersion(const char* fText, int32& fMajor, int32& fMinor) {
  // Parsed into a local array, so the caller's numbers stay unchanged when the text is refused.
  int32 parts[2] = {0, 0};
  if (!DottedNumbers(fText, parts, 2, 2)) return false;
  fMajor = parts[0];
  fMinor = parts[1];
  return true;
}

bool InnwIsProgramVersion(const char* fText) {
  int32 parts[3];
  return DottedNumbers(fText, parts, 1, 3);
}

bool InnwIsPlaceholder(const std::string& fToken) {
  for (const char* p : kPlaceholders)
    if (_stricmp(p, fToken.c_str()) == 0) return true;
  return false;
}

// For %Prog%\Plug-Ins\Tool the placeholder is %Prog% and the rest \Plug-Ins\Tool, with its leading
// backslash. A null or empty destination passes with both parts empty. After an unknown or
// unclosed placeholder fRest still holds the whole text, so the outputs count only on true.
bool InnwSplitDestination(const char* fDestination, std::string& fPlaceholder, std::string& fRest) {
  std::string text = fDestination ? fDestination : "";
  fPlaceholder.clear();
  fRest = text;
  if (!text.empty() && text[0] == '%') {
    size_t close = text.find('%', 1);
    if (close == std::string::npos || !InnwIsPlaceholder(text.substr(0, close + 1))) return false;
    fPlaceholder = text.substr(0, close + 1);
    fRest = text.substr(close + 1);
  }
  return fRest.find('%') == std::string::npos && InnwStaysBelow(fRest);
}

bool InnwStaysBelow(const std::string& fRelative) {
  if (fRelative.find(':') != std::string::npos) return false;  // a drive or a stream
  if (fRelative.size() > 1 && strchr("\\/", fRelative[0]) && strchr("\\/", fRelative[1])) return false;  // a share
  // The depth below the start folder, followed part by part: a\..\b goes 1, 0, 1 and passes,
  // a\..\..\b goes 1, 0, -1 and fails at once, even if later parts would climb back in. Empty
  // parts and single dots change nothing.
  int depth = 0;
  size_t at = 0;
  while (at <= fRelative.size()) {
    size_t end = fRelative.find_first_of("\\/", at);
    if (end == std::string::npos) end = fRelative.size();
    std::string part = fRelative.substr(at, end - at);
    if (Climbs(part)) {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    at = end + 1;
  }
  return true;
}

std::wstring InnwJoinPath(const std::wstring& fFolder, const std::wstring& fRelative) {
  std::wstring folder = fFolder, relative = fRelative;
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  size_t skip = relative.find_first_not_of(L"\\/");
  relative = skip == std::wstring::npos ? std::wstring() : relative.substr(skip);
  if (relative.empty()) return folder;
  return folder + L"\\" + relative;
}

bool InnwRelativePath(const std::wstring& fFolder, const std::wstring& fPath, std::wstring& fRelative) {
  std::wstring folder = fFolder;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  // An empty folder contains nothing; callers rely on this when a full path could not be made.
  if (folder.empty() || fPath.size() < folder.size()) return false;
  if (_wcsnicmp(fPath.c_str(), folder.c_str(), folder.size()) != 0) return false;
  if (fPath.size() == folder.size()) {
    fRelative.clear();
    return true;
  }
  // Without this test C:\Host2\a would count as inside C:\Host, since the first seven letters
  // match.
  if (fPath[folder.size()] != L'\\') return false;
  fRelative = fPath.substr(folder.size() + 1);
  return true;
}

bool InnwSafeBatchArgument(const std::string& fProgram, const std::wstring& fArgument) {
  // Lowered because Windows ignores the case of an extension: SETUP.CMD is a batch file too.
  std::string program = Lower(fProgram);
  bool batch = program.size() > 4 && (program.compare(program.size() - 4, 4, ".cmd") == 0 ||
                                       program.compare(program.size() - 4, 4, ".bat") == 0);
  return !batch || fArgument.find_first_of(L"%\"\r\n") == std::wstring::npos;
}
