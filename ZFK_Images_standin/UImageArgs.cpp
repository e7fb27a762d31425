/*
 * Turns the argument vectors for converting and compositing into typed structures. Each parser
 * resets its result, lets Walk separate option pairs from operands, checks the option values and
 * then gives the operands their roles by position. OperandOf takes off a format prefix, and
 * whether there was one decides how the path text is read. After an error the result may be partly
 * filled.
 */
#include "UImageArgs.h"

#include "UFileBytes.h"
#include "UZFKObject.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Sources that carry a format prefix come from the module's own temporary files, whose names
// are passed in UTF-8; plain paths are system code page text.
SPicOperand OperandOf(const char* fText) {
  static const struct { const char* text; EPicPrefix prefix; } kPrefixes[] = {
      {"bmp3:", kPrefixBmp3}, {"jpg:", kPrefixJpg}, {"bmp:", kPrefixBmp}};
  SPicOperand op;
  std::string s = fText;
  for (const auto& p : kPrefixes) {
    size_t n = strlen(p.text);
    // The match is case-sensitive and one prefix at most comes off: "jpg:bmp:x" leaves the path
    // "bmp:x".
    if (s.compare(0, n, p.text) == 0) {
      op.prefix = p.prefix;
      s.erase(0, n);
      break;
    }
  }
  op.path = op.prefix != kPrefixNone ? WidePathOf(s, true) : PlainPathOf(s);
  return op;
}

bool NumberOf(const char* fText, int32 fLo, int32 fHi, int32& fOut) {
  if (!fText || !*fText) return false;
  char* end = nullptr;
  long v = strtol(fText, &end, 10);
  // *end refuses trailing text such as "50%". A number too large for long comes back as LONG_MAX
  // or LONG_MIN, which lies outside the ranges used here.
  if (*end || v < fLo || v > fHi) return false;
  fOut = (int32)v;
  return true;
}

// Splits the vector after its empty first entry into options (with their values) and operands.
bool Walk(const char* const* fArgv, std::vector<std::pair<std::string, std::string>>& fOptions,
          std::vector<const char*>& fOperands, std::initializer_list<const char*> fKnown) {
  if (!fArgv || !fArgv[0]) return false;
  // The vector ends at a null pointer. Options may stand before, between or after the operands,
  // whose own order is kept.
  for (const char* const* p = fArgv + 1; *p; ++p) {
    bool isOption = false;
    for (const char* k : fKnown)
      if (strcmp(*p, k) == 0) isOption = true;
    if (isOption) {
      // An option needs a value after it; that entry is taken as the value even if it looks like
      // an option.
      if (!p[1]) return false;
      fOptions.emplace_back(*p, p[1]);
      ++p;
    } else {
      fOperands.push_back(*p);
    }
  }
  return true;
}

}  // namespace

std::wstring WidePathOf(const std::string& fText, bool fPreferUtf8) {
  if (fText.empty()) return std::wstring();
  for (UINT cp : {fPreferUtf8 ? (UINT)CP_UTF8 : (UINT)CP_ACP, (UINT)CP_ACP}) {
    // This flag makes invalid UTF-8 fail the sizing call, so the second turn reads the text in the
    // system code page.
    DWORD flags = cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    // With an explicit length no terminator is counted, so n is exactly the length of the wide
    // string.
    int n = MultiByteToWideChar(cp, flags, fText.data(), (int)fText.size(), nullptr, 0);
    if (n <= 0) continue;
    std::wstring w(n, L'\0');
    MultiByteToWideChar(cp, flags, fText.data(), (int)fText.size(), &w[0], n);
    return w;
  }
  return std::wstring();
}

std::wstring PlainPathOf(const std::string& fText) {
  std::wstring system = WidePathOf(fText, false), utf8 = WidePathOf(fText, true);
  // Text that is not valid UTF-8 has fallen back to the code page in the second call, so it ends
  // here too, without a look at the disk.
  if (utf8 == system) return system;
  return GetFileAttributesW(FileApiPath(utf8).c_str()) != INVALID_FILE_ATTRIBUTES ? utf8 : system;
}

ZFKErr ParseConvertArgs(const char* const* fArgv, SConvertArgs& fOut) {
  fOut = SConvertArgs();
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<const char*> operands;
  if (!Walk(fArgv, options, operands, {"-resize"}) || operands.size() != 2) return errBadArgument;
  // A repeated -resize is checked each time and the last one counts; without any, size stays 0.
  for (const auto& o : options)
    if (!NumberOf(o.second.c_str(), 1, 65535, fOut.size)) return errBadArgument;
  fOut.source = OperandOf(operands[0]);
  fOut.target = OperandOf(operands[1]);
  // An empty path means a bare prefix, an empty operand or a text that could not be converted.
  if (fOut.source.path.empty() || fOut.source.prefix == kPrefixBmp3) return errBadArgument;
  if (fOut.target.prefix != kPrefixBmp3 || fOut.target.path.empty()) return errBadArgument;
  return 0;
}

ZFKErr ParseCompositeArgs(const char* const* fArgv, SCompositeArgs& fOut) {
  fOut = SCompositeArgs();
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<const char*> operands;
  if (!Walk(fArgv, options, operands, {"-gravity", "-blend"}) || operands.size() != 3)
    return errBadArgument;
  for (const auto& o : options) {
    // The value is checked but not stored, as center is the one gravity accepted.
    if (o.first == "-gravity" && o.second != "center") return errBadArgument;
    if (o.first == "-blend" && !NumberOf(o.second.c_str(), 0, 100, fOut.percent)) return errBadArgument;
  }
  fOut.overlay = OperandOf(operands[0]);
  fOut.base = OperandOf(operands[1]);
  fOut.target = OperandOf(operands[2]);
  if (fOut.overlay.path.empty() || fOut.base.path.empty() || fOut.target.path.empty())
    return errBadArgument;
  // The base may have jpg:, bmp: or no prefix; the overlay's prefix is not looked at.
  if (fOut.base.prefix == kPrefixBmp3 || fOut.target.prefix != kPrefixJpg) return errBadArgument;
  return 0;
}
