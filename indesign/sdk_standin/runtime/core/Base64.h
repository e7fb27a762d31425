#pragma once
// Base64 of bytes, as the program's files carry binary data; decoding passes over blanks,
// padding and line breaks.
#include <string>

namespace rt {

std::string Base64Encode(const std::string& fBytes);
void Base64EncodeInto(const std::string& fBytes, std::string& fOut);  // fOut's block is reused
std::string Base64Decode(const std::string& fText);

}  // namespace rt
