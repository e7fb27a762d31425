#pragma once
// The resources of a plug-in file, read as the program needs them: version (119/450), class
// table (529/500), factory list (518/550), id lists (519, 520), locale index (503/300) and
// string tables (504), views (501). Every reader checks the bounds of the blob and fails on a short one.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "core/ObjectModel.h"

namespace rt {

struct PluginVersion {
  uint32_t mPluginID = 0;
  uint32_t mHostMajor = 0, mHostMinor = 0;
  std::string mText;
};

struct ClassTableEntry {
  uint16_t mKind;  // 1 a class of the plug-in, 2 an add-in to an existing class
  ClassID mClass, mParent;
  std::vector<std::pair<PMIID, ImplementationID>> mPairs;
};

bool ReadVersion(HMODULE fModule, PluginVersion& fOut);
bool ReadClassTable(HMODULE fModule, std::vector<ClassTableEntry>& fOut);
// One widget of a view resource (type 501): its class, widget ID, frame size, whether it takes
// its parent's size, and its parent's index (-1 for the root, which comes first).
struct ViewWidget {
  ClassID mClass;
  int32_t mWidgetID;
  int32_t mWidth, mHeight;
  bool mFollowsParent;
  int32_t mParent;
};
bool ReadViewResource(HMODULE fModule, int fID, std::vector<ViewWidget>& fOut);

// An id list (space code, count, ids); false when missing or short.
bool ReadIDList(HMODULE fModule, int fType, int fID, uint32_t& fSpace, std::vector<uint32_t>& fOut);
// The key-to-text pairs of the string table that the locale index gives for the language, or
// for language 1 when it names none for that language.
std::map<std::wstring, std::wstring> ReadStrings(HMODULE fModule, uint16_t fLanguage);

// The error-string resource (type 107): each error code's key; false when missing or short.
bool ReadErrorKeys(HMODULE fModule, int fID, std::map<ErrorCode, std::string>& fOut);

}  // namespace rt
