#pragma once
// What the runtime's pictures give the rest of it: a linked file's stamp.
#include <cstdint>
#include <string>

namespace rt {

// A file's size and its time of change as the file format writes it; false when it is missing.
bool FileStamp(const std::wstring& fPath, uint64_t& fSize, std::string& fWhen);

}  // namespace rt
