#include "UImageArgs.h"

#include "UFileBytes.h"
#include "UZFKObject.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Sources that carry a format prefix come from the module's own temporary files, whose names
// are passed in UTF-8; plain paths are system code page text.
SPicOperand OperandOf(const char* text) {
  static const struct { const char* text; EPicPrefix prefix; } kPrefixes[] = {
      {"bmp3:", kPrefixBmp3}, {"jpg:", kPrefixJpg}, {"bmp:", kPrefixBmp}};
  SPicOperand op;
  std::string s = text;
  for (const auto& p : kPrefixes) {
    size_t n = strlen(p.text);
    if (s.compare(0, n, p.text) == 0) {
      op.prefix = p.prefix;
      s.erase(0, n);
      break;
    }
  }
  op.path = op.prefix != kPrefixNone ? WidePathOf(s, true) : PlainPathOf(s);
  return op;
}

bool NumberOf(const char* text, int32 lo, int32 hi, int32& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (*end || v < lo || v > hi) return false;
  out = (int32)v;
  return true;
}

// Splits the vector after its empty first entry into options (with their values) and operands.
bool Walk(const char* const* argv, std::vector<std::pair<std::string, std::string>>& options,
          std::vector<const char*>& operands, std::initializer_list<const char*> known) {
  if (!argv || !argv[0]) return false;
  for (const char* const* p = argv + 1; *p; ++p) {
    bool isOption = false;
    for (const char* k : known)
      if (strcmp(*p, k) == 0) isOption = true;
    if (isOption) {
      if (!p[1]) return false;
      options.emplace_back(*p, p[1]);
      ++p;
    } else {
      operands.push_back(*p);
    }
  }
  return true;
}

}  // namespace

std::wstring WidePathOf(const std::string& text, bool preferUtf8) {
  if (text.empty()) return std::wstring();
  for (UINT cp : {preferUtf8 ? (UINT)CP_UTF8 : (UINT)CP_ACP, (UINT)CP_ACP}) {
    DWORD flags = cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    int n = MultiByteToWideChar(cp, flags, text.data(), (int)text.size(), nullptr, 0);
    if (n <= 0) continue;
    std::wstring w(n, L'\0');
    MultiByteToWideChar(cp, flags, text.data(), (int)text.size(), &w[0], n);
    return w;
  }
  return std::wstring();
}

std::wstring PlainPathOf(const std::string& text) {
  std::wstring system = WidePathOf(text, false), utf8 = WidePathOf(text, true);
  if (utf8 == system || GetFileAttributesW(FileApiPath(system).c_str()) != INVALID_FILE_ATTRIBUTES)
    return system;
  return GetFileAttributesW(FileApiPath(utf8).c_str()) != INVALID_FILE_ATTRIBUTES ? utf8 : system;
}

ZFKErr ParseConvertArgs(const char* const* argv, SConvertArgs& out) {
  out = SConvertArgs();
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<const char*> operands;
  if (!Walk(argv, options, operands, {"-resize"}) || operands.size() != 2) return errBadArgument;
  for (const auto& o : options)
    if (!NumberOf(o.second.c_str(), 1, 65535, out.size)) return errBadArgument;
  out.source = OperandOf(operands[0]);
  out.target = OperandOf(operands[1]);
  if (out.source.path.empty() || out.source.prefix == kPrefixBmp3) return errBadArgument;
  if (out.target.prefix != kPrefixBmp3 || out.target.path.empty()) return errBadArgument;
  return 0;
}

ZFKErr ParseCompositeArgs(const char* const* argv, SCompositeArgs& out) {
  out = SCompositeArgs();
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<const char*> operands;
  if (!Walk(argv, options, operands, {"-gravity", "-blend"}) || operands.size() != 3)
    return errBadArgument;
  for (const auto& o : options) {
    if (o.first == "-gravity" && o.second != "center") return errBadArgument;
    if (o.first == "-blend" && !NumberOf(o.second.c_str(), 0, 100, out.percent)) return errBadArgument;
  }
  out.overlay = OperandOf(operands[0]);
  out.base = OperandOf(operands[1]);
  out.target = OperandOf(operands[2]);
  if (out.overlay.path.empty() || out.base.path.empty() || out.target.path.empty())
    return errBadArgument;
  if (out.base.prefix == kPrefixBmp3 || out.target.prefix != kPrefixJpg) return errBadArgument;
  return 0;
}
