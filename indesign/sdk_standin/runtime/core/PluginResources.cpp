/*
 * Finds a plug-in module's binary resources and decodes them into the structs and maps the runtime
 * works with. Each reader opens one resource as a Blob and takes its fields in stored order, so
 * the sequence of reads is the format, skipped fields included. A read past the end turns the Blob
 * bad and yields zeros, so the loops test Good(); a reader that returns false may leave partial
 * entries in its output. ReadStrings takes two steps: the locale index gives a table id, then that
 * table gives the pairs.
 */
#include "core/PluginResources.h"

#include <cstring>
#include <cwchar>

namespace rt {

namespace {

// A forward-only cursor over one resource. It points into the loaded module and frees nothing, so
// it must not outlive that module; a resource that is not found gives a Blob that is bad from the
// start.
class Blob {
public:
  // Resource ids are 16-bit: a larger id (such as a plug-in's 0xA7115) is the resource named
  // by its hexadecimal digits ("A7115").
  Blob(HMODULE fModule, int fType, int fID) {
    wchar_t name[16];
    swprintf(name, 16, L"%X", static_cast<unsigned>(fID));
    HRSRC found = FindResourceW(fModule, fID > 0xFFFF ? name : MAKEINTRESOURCEW(fID), MAKEINTRESOURCEW(fType));
    HGLOBAL loaded = found ? LoadResource(fModule, found) : nullptr;
    mData = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    mSize = mData ? SizeofResource(fModule, found) : 0;
    mGood = mData != nullptr;
  }
  bool Good() const { return mGood; }
  bool AtEnd() const { return mPos >= mSize; }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  std::string Bytes(size_t fCount) {
    if (!Need(fCount)) return std::string();
    std::string s(reinterpret_cast<const char*>(mData + mPos), fCount);
    mPos += fCount;
    return s;
  }

private:
  // Failure sticks: mPos stays put and mGood is not set again, so after one short read even a
  // smaller one that would fit fails.
  bool Need(size_t fCount) {
    if (mGood && mPos + fCount <= mSize) return true;
    mGood = false;
    return false;
  }
  // Lowest byte first: 15 71 0A 00 gives 0x000A7115.
  uint64_t Take(int fBytes) {
    if (!Need(static_cast<size_t>(fBytes))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < fBytes; ++i) v |= static_cast<uint64_t>(mData[mPos + static_cast<size_t>(i)]) << (8 * i);
    mPos += static_cast<size_t>(fBytes);
    return v;
  }
  const uint8_t* mData = nullptr;
  size_t mSize = 0, mPos = 0;
  bool mGood = false;
};

// The first call measures, the second fills. Lengths are explicit, so no terminator is counted:
// the bytes C3 A9 give one wide character. Empty text returns early because MultiByteToWideChar
// takes a zero length as an error.
std::wstring Widen(const std::string& fUTF8) {
  if (fUTF8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, fUTF8.data(), static_cast<int>(fUTF8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fUTF8.data(), static_cast<int>(fUTF8.size()), &out[0], n);
  return out;
}

}  // namespace

bool ReadVersion(HMODULE fModule, PluginVersion& fOut) {
  Blob b(fModule, 119, 450);
  b.U32();
  fOut.mPluginID = b.U32();
  b.U32();
  b.U32();
  fOut.mHostMajor = b.U32();
  fOut.mHostMinor = b.U32();
  return b.Good();
}

bool ReadClassTable(HMODULE fModule, std::vector<ClassTableEntry>& fOut) {
  Blob b(fModule, 529, 500);
  uint32_t count = b.U32();
  for (uint32_t i = 0; i < count && b.Good(); ++i) {
    ClassTableEntry e;
    e.mKind = b.U16();
    e.mClass = ClassID(b.U32());
    e.mParent = ClassID(b.U32());
    uint32_t pairs = b.U32();
    for (uint32_t j = 0; j < pairs && b.Good(); ++j) {
      PMIID iid(b.U32());
      e.mPairs.push_back({iid, ImplementationID(b.U32())});
    }
    fOut.push_back(e);
  }
  return b.Good();
}

bool ReadIDList(HMODULE fModule, int fType, int fID, uint32_t& fSpace, std::vector<uint32_t>& fOut) {
  Blob b(fModule, fType, fID);
  fSpace = b.U32();
  uint32_t count = b.U32();
  for (uint32_t i = 0; i < count && b.Good(); ++i) fOut.push_back(b.U32());
  return b.Good();
}

// The string table the locale index names for the language, else for language 1; 0 for none.
uint32_t StringTableOf(HMODULE fModule, uint16_t fLanguage) {
  Blob index(fModule, 503, 300);
  index.U32();
  uint32_t entries = index.U32();
  uint32_t table = 0, fallback = 0;
  // Stops at the first entry for the language. With entries 1 to 300 and 7 to 301, language 7
  // gives 301 and language 9 gives 300.
  for (uint32_t i = 0; i < entries && index.Good() && !table; ++i) {
    index.U16();
    uint16_t language = index.U16();
    uint32_t id = index.U32();
    if (language == fLanguage) table = id;
    if (language == 1 && !fallback) fallback = id;
  }
  return index.Good() && table ? table : fallback;
}

std::map<std::wstring, std::wstring> ReadStrings(HMODULE fModule, uint16_t fLanguage) {
  std::map<std::wstring, std::wstring> strings;
  uint32_t table = StringTableOf(fModule, fLanguage);
  if (!table) return strings;
  Blob b(fModule, 504, static_cast<int>(table));
  b.U32();
  b.U32();
  uint32_t pairs = b.U32();
  for (uint32_t i = 0; i < pairs && b.Good(); ++i) {
    std::string text[2];
    for (std::string& t : text) {
      b.U32();
      t = b.Bytes(b.U16());
    }
    // Stores a pair only when both texts were read whole; a repeated key takes the later text.
    if (b.Good()) strings[Widen(text[0])] = Widen(text[1]);
  }
  return strings;
}

bool ReadViewResource(HMODULE fModule, int fID, std::vector<ViewWidget>& fOut) {
  Blob b(fModule, 501, fID);
  uint32_t count = b.U32();
  for (uint32_t i = 0; i < count && b.Good(); ++i) {
    ViewWidget w;
    w.mClass = ClassID(b.U32());
    w.mWidgetID = static_cast<int32_t>(b.U32());
    w.mWidth = static_cast<int32_t>(b.U32());
    w.mHeight = static_cast<int32_t>(b.U32());
    w.mFollowsParent = b.U16() != 0;
    // Entry 0 must have a negative parent and later entries an earlier index: entry 3 may name 0
    // to 2, but 3 or -1 rejects the resource.
    w.mParent = static_cast<int32_t>(b.U32());
    // Parents come before their children, so the tree is made in one pass.
    if (w.mParent >= static_cast<int32_t>(i) || (i == 0) != (w.mParent < 0)) return false;
    fOut.push_back(w);
  }
  return b.Good() && count > 0;
}

bool ReadErrorKeys(HMODULE fModule, int fID, std::map<ErrorCode, std::string>& fOut) {
  Blob b(fModule, 107, fID);
  uint16_t count = b.U16();
  for (uint16_t i = 0; i < count && b.Good(); ++i) {
    ErrorCode code = static_cast<ErrorCode>(b.U32());
    std::string key = b.Bytes(b.U8());
    if (b.Good()) fOut[code] = key;
  }
  return b.Good();
}

}  // namespace rt
