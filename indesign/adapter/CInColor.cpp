#include "CInColor.h"

#include <functional>

#include "BridgeTexts.h"
#include "UString.h"
#include "sdk/doc/Swatches.h"

namespace {

// The swatches of the active workspace's list in order; stops early when the visitor answers
// true. A swatch list is the front document's, so its swatches are items of that database.
void ForEachSwatch(const std::function<bool(UID, ISwatchName*, ClassID)>& fVisit) {
  InterfacePtr<ISwatchList> list(static_cast<ISwatchList*>(QueryActiveWorkspace(hostswatchiid::kSwatchList)));
  IDataBase* db = list ? FrontDocumentDataBase() : nullptr;
  for (int32 i = 0; db && i < list->Count(); ++i) {
    UID uid = list->At(i);
    InterfacePtr<ISwatchName> name(QueryOn<ISwatchName>({db, uid}, hostswatchiid::kSwatchName));
    if (name && fVisit(uid, name, db->GetClass(uid))) return;
  }
}

bool IsColourOrTint(ClassID fClass) { return fClass == hostswatchclass::kColour || fClass == hostswatchclass::kTint; }

}  // namespace

int16 CInColor::GetSwatchNames(CString* fList) {
  if (!fList) return 0;
  fList->Append("None");
  fList->AppendRowDelimiter();
  ForEachSwatch([&](UID, ISwatchName* fName, ClassID fClass) {
    if (IsColourOrTint(fClass) && fName->IsListed()) {
      fList->Append(fName->GetName().GetCString().c_str());
      fList->AppendRowDelimiter();
    }
    return false;
  });
  return 0;
}

int16 FindSwatchByName(UID& fOut, const char* fName) {
  fOut = kInvalidUID;
  PMString wanted(NonNullText(fName));
  ForEachSwatch([&](UID fUID, ISwatchName* fSwatch, ClassID) {
    if (fSwatch->GetName() == wanted) fOut = fUID;
    return fOut != kInvalidUID;
  });
  return fOut != kInvalidUID ? 0 : -1;
}
