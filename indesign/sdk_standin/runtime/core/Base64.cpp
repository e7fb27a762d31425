// Base64 of the bytes the program's files carry.
#include "core/Base64.h"

#include <cstdint>
#include <cstring>

namespace rt {

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Base64Encode(const std::string& fBytes) {
  std::string out;
  Base64EncodeInto(fBytes, out);
  return out;
}

// fOut is cleared before fBytes is read, so the two must be different strings.
void Base64EncodeInto(const std::string& fBytes, std::string& fOut) {
  std::string& out = fOut;
  out.clear();
  out.reserve((fBytes.size() + 2) / 3 * 4);  // one block of its final size, not a row of growing ones
  size_t i = 0;
  for (; i + 2 < fBytes.size(); i += 3) {
    uint32_t v = (uint8_t)fBytes[i] << 16 | (uint8_t)fBytes[i + 1] << 8 | (uint8_t)fBytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kBase64[(v >> s) & 63];
  }
  // One byte left over gives two characters and "==", two bytes give three and "=".
  if (i < fBytes.size()) {
    uint32_t v = (uint8_t)fBytes[i] << 16 | (i + 1 < fBytes.size() ? (uint8_t)fBytes[i + 1] << 8 : 0);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < fBytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
}

std::string Base64Decode(const std::string& fText) {
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : fText) {
    const char* at = strchr(kBase64, c);
    // strchr also finds the terminating zero, so a zero byte needs its own test.
    if (!c || !at) continue;  // blanks, padding, line breaks
    // Older bits fall off the top of v; only the low ones counted by bits still matter. "TQ=="
    // gives 19 and 16, so v is 1232 with 12 bits; shifted right by 4 that is 77, "M", and the 4
    // bits left are dropped.
    v = v << 6 | static_cast<uint32_t>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace rt
