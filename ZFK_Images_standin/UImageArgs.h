#pragma once
// Strict reading of the engine's argument vectors: known options only, and format prefixes
// only from the fixed list, so a path that starts with "-" or holds "xyz:" stays a path.
#include "UZFKTypes.h"

#include <string>
#include <vector>

enum EPicPrefix { kPrefixNone, kPrefixJpg, kPrefixBmp, kPrefixBmp3 };

struct SPicOperand {
  EPicPrefix prefix = kPrefixNone;
  std::wstring path;
};

// {"", "-resize", N, source, "bmp3:" target}; -resize is optional (no scaling without it).
struct SConvertArgs {
  int32 size = 0;
  SPicOperand source, target;
};

// {"", overlay, "-gravity", "center", "-blend", P, "jpg:"|"bmp:" base, "jpg:" target}.
struct SCompositeArgs {
  int32 percent = 100;
  SPicOperand overlay, base, target;
};

// 0 or 29007 for a vector the engine does not accept.
[[nodiscard]] ZFKErr ParseConvertArgs(const char* const* fArgv, SConvertArgs& fOut);
[[nodiscard]] ZFKErr ParseCompositeArgs(const char* const* fArgv, SCompositeArgs& fOut);

// A narrow path text as a Windows wide path: UTF-8 when fPreferUtf8 and the text is valid
// UTF-8, otherwise the system code page.
std::wstring WidePathOf(const std::string& fText, bool fPreferUtf8);

// A plain (unprefixed) path: system code page text, or UTF-8 for a name the code page cannot
// hold (a Cyrillic or CJK name). A text that reads as UTF-8 beyond ASCII is taken so when that
// names an existing file, else as code page text: code page text with letters beyond ASCII is
// hardly ever valid UTF-8, and asking first for a name that is not there costs Wine a search of
// its folder for each picture.
std::wstring PlainPathOf(const std::string& fText);
