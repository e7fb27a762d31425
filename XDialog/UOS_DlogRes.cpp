/*
 * Keeps each resource as an owned item tree and answers questions by searching it for numeric
 * keys. Loading replaces the tree's content; a dialog description then also drops its item index,
 * whose pointers lead into the old nodes, and reads its scale again. Multilingual texts come from
 * ZFK_GetMultiText, and those of dialogs then pass through the application object's
 * AdjustListString. Reading can change a dialog description, because missing property lists and
 * item nodes are added on the way.
 */
#include "UOS_DlogRes.h"
#include <cstdlib>
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_ZFKMain.h"
#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"

int32 ZFK_GetUILanguage() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  int32 language = main ? main->GetLanguage() : 0;
  return language > 0 ? language : 1;
}

int16 ZFK_GetMultiText(CString& fOut, CB_LLArray* fList, int32 fKey, int32 fLanguage) {
  fOut.Clear();
  if (!fList) return errPointerNULL;
  CB_LLArray* texts = fList->GetCB_LLArray(fKey);
  if (!texts) return errPointerNULL;
  // With the interface in language 2, asking for 1 looks up 2 and then 1; asking for 3 looks up 3
  // and then 1. The answer is 0 even when neither text is there.
  int32 language = (fLanguage == 1) ? ZFK_GetUILanguage() : fLanguage;
  if (!texts->GetCString(language, fOut)) texts->GetCString(1, fOut);
  return 0;
}

int16 ZFK_LoadTreeResource(CB_LLArray& fTree, int32 fResID, const char* fType) {
  COS_DisposeHandle bytes;
  if (!OS_LoadResourceData(bytes, fResID, fType, 0)) return errFailed;
  CB_LLArray* read = bytes.ToArray();
  if (!read) return errEndOfFile;
  // Emptied only after the new tree has been read, so a failed load leaves fTree as it was.
  fTree.DeleteFirst(-1);
  // Move the items over: the read tree gives them up.
  while (CB_LLItem* it = read->GetFirst()) {
    // The loop takes the first item each time, so it ends only because each one leaves the read
    // tree. Deleting that tree then does not take the items along.
    it->Unlink();
    it->AppendTo(&fTree);
  }
  delete read;
  return 0;
}

// COS_DlogRes

COS_DlogRes::COS_DlogRes()
    : mListType(101), mTree(new (std::nothrow) CB_LLArray()), mItemNodesIndexed(false), mScaleX(1.0),
      mScaleY(1.0) {
  if (!mTree) mConstructFailed = 1;
}

COS_DlogRes::COS_DlogRes(CB_LLArray& fTree)
    : mListType(101), mTree(new (std::nothrow) CB_LLArray(fTree)), mItemNodesIndexed(false), mScaleX(1.0),
      mScaleY(1.0) {
  if (!mTree || mTree->mConstructFailed) mConstructFailed = 1;
  else ReadScale();
}

COS_DlogRes::~COS_DlogRes() { delete mTree; }

void COS_DlogRes::ReadScale() {
  mScaleX = mScaleY = 1.0;
  int32 on = 0;
  GetDlogLong(kDlogPropScaleOn, on);
  if (!on || !Props()) return;
  // "1.25" gives 1.25 for both directions; atof answers 0.0 for text that is no number, and the
  // scale then stays 1.0.
  double factor = std::atof(Props()->GetCStringText(kDlogPropScale));
  if (factor != 0.0) mScaleX = mScaleY = factor;
}

int16 COS_DlogRes::LoadFromResource(int32 fResID) {
  if (!mTree) return errPointerNULL;
  int16 err = ZFK_LoadTreeResource(*mTree, fResID, "XDLG");
  if (err) return err;
  // The index points to nodes the load has just replaced. After an error the old tree, index and
  // scale are all kept and still match.
  ForgetItemNodes();
  ReadScale();
  return 0;
}

int16 COS_DlogRes::LoadFromFile(int32 fResID) {
  if (!mTree) return errPointerNULL;
  CString framework;
  framework.Format(":XTension:KVL-Module:KVLResources:%ld.xdlg", static_cast<long>(fResID));
  CString path;
  int16 err = ZFK_ResolvePath(framework.Get(), path);
  if (err) return err;
  // Emptied before the read, unlike in LoadFromResource, so the old description is gone even when
  // the read fails.
  mTree->DeleteFirst(-1);
  ForgetItemNodes();
  err = mTree->ReadFromFile(path.Get());
  ReadScale();
  return err;
}

CB_LLArray* COS_DlogRes::Props() { return mTree ? mTree->GetOrAddCB_LLArray(kDlogKeyProps) : nullptr; }

int16 COS_DlogRes::GetDlogLong(int32 fKey, int32& fOut) {
  CB_LLArray* props = Props();
  if (!props) return errPointerNULL;
  // A missing key and one of another type both give 0 without an error, so a caller cannot tell
  // them from a stored 0.
  fOut = props->FindItemOfType(fKey, kLLType_int32) ? props->GetValue<int32>(fKey, 0) : 0;
  return 0;
}

int16 COS_DlogRes::SetDlogLong(int32 fKey, int32 fValue) {
  CB_LLArray* props = Props();
  if (!props) return errPointerNULL;
  props->SetInt32(fKey, fValue);
  return 0;
}

int16 COS_DlogRes::GetDlogTitle(CString& fOut, int32 fLanguage) {
  return GetText(fOut, Props(), kDlogPropTitle, fLanguage);
}

void COS_DlogRes::ForgetItemNodes() {
  mItemNodes.clear();
  mItemNodesIndexed = false;
}

// The id of an item node: its first int32 item with the id key.
static bool ItemNodeID(CB_LLArrayItem* fItem, int32& fID) {
  if (fItem->GetID() != kDlogKeyItem || fItem->GetType() != kLLType_Array) return false;
  CB_LLArray* node = static_cast<CB_LLArray*>(fItem->GetValue()->GetData());
  if (!node->FindItemOfType(kItemKeyID, kLLType_int32)) return false;
  fID = node->GetValue<int32>(kItemKeyID, 0);
  return true;
}

void COS_DlogRes::IndexItemNodes() {
  mItemNodesIndexed = true;
  for (CB_LLItem* it = mTree->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    int32 id;
    // emplace keeps the entry already there, so with the ids 10, 20, 10 the first node 10 is the
    // one found.
    if (ItemNodeID(item, id)) mItemNodes.emplace(id, static_cast<CB_LLArray*>(item->GetValue()->GetData()));
  }
}

CB_LLArray* COS_DlogRes::FindItemNode(int32 fItemID, int16 fCreate) {
  if (!mTree) return nullptr;
  if (!mItemNodesIndexed) IndexItemNodes();
  auto found = mItemNodes.find(fItemID);
  if (found != mItemNodes.end()) return found->second;
  if (!fCreate) return nullptr;
  CB_LLArray* node = mTree->AddCB_LLArray(kDlogKeyItem, 0);
  if (!node || !node->AddInt32(kItemKeyID, fItemID)) return nullptr;
  // Keeps the index in step with the tree, which is not indexed again until after the next load.
  mItemNodes.emplace(fItemID, node);
  return node;
}

std::vector<int32> COS_DlogRes::ItemIDs() {
  std::vector<int32> ids;
  if (!mTree) return ids;
  // Walks the tree instead of the index, which has no order and drops duplicates: ids 10, 20, 10
  // come back as three entries.
  for (CB_LLItem* it = mTree->GetFirst(); it; it = it->GetNext()) {
    int32 id;
    if (ItemNodeID(static_cast<CB_LLArrayItem*>(it), id)) ids.push_back(id);
  }
  return ids;
}
int16 COS_DlogRes::GetItemLong(int32 fItemID, int32 fKey, int32& fOut) {
  // The 1 creates: asking about an unknown id adds a node holding just that id, gives 0 in fOut,
  // and ItemIDs lists the id from then on.
  CB_LLArray* node = FindItemNode(fItemID, 1);
  if (!node) return errPointerNULL;
  fOut = node->FindItemOfType(fKey, kLLType_int32) ? node->GetValue<int32>(fKey, 0) : 0;
  return 0;
}

int16 COS_DlogRes::SetItemLong(int32 fItemID, int32 fKey, int32 fValue) {
  CB_LLArray* node = FindItemNode(fItemID, 1);
  if (!node) return errPointerNULL;
  node->SetInt32(fKey, fValue);
  return 0;
}

CB_LLArray* COS_DlogRes::GetItemList(int32 fItemID) {
  CB_LLArray* node = FindItemNode(fItemID, 1);
  return node ? node->GetOrAddCB_LLArray(kItemKeyProps) : nullptr;
}

int16 COS_DlogRes::GetItemText(int32 fItemID, CString& fOut, int32 fLanguage) {
  return GetText(fOut, GetItemList(fItemID), kItemPropText, fLanguage);
}

int16 COS_DlogRes::GetItemHelpText(int32 fItemID, CString& fOut, int32 fLanguage) {
  return GetText(fOut, GetItemList(fItemID), kItemPropHelp, fLanguage);
}

// Width and height are answered as stored; the factor found by ReadScale is not applied here.
int16 COS_DlogRes::GetScaledWidth(int32& fOut) { return GetDlogLong(kDlogPropWidth, fOut); }
int16 COS_DlogRes::GetScaledHeight(int32& fOut) { return GetDlogLong(kDlogPropHeight, fOut); }

int16 COS_DlogRes::GetText(CString& fOut, CB_LLArray* fList, int32 fKey, int32 fLanguage) {
  int16 err = ZFK_GetMultiText(fOut, fList, fKey, fLanguage);
  if (err) return err;
  // Gets the address and so may change the text in place; without an application object the text
  // stays as read.
  if (COS_ZFKMain* main = ZFK_GetMainApp()) main->AdjustListString(&fOut);
  return 0;
}

// COS_StrRes

COS_StrRes::COS_StrRes() : mListType(201), mTree(new (std::nothrow) CB_LLArray()) {
  if (!mTree) mConstructFailed = 1;
  else mTree->AddCString(2, "Unnamed");
}

COS_StrRes::~COS_StrRes() { delete mTree; }

int16 COS_StrRes::LoadFromResource(int32 fResID) {
  return mTree ? ZFK_LoadTreeResource(*mTree, fResID, "XSTR") : int16(errPointerNULL);
}

int16 COS_StrRes::GetString(int32 fStringID, CString& fOut, int32 fLanguage) {
  fOut.Clear();
  if (!mTree) return errPointerNULL;
  for (CB_LLItem* it = mTree->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    // An entry is an array under key 3 with its id under 5 and its texts under 6. The first with
    // the id wins; if none has it, fOut stays empty.
    if (item->GetID() != 3 || item->GetType() != kLLType_Array) continue;
    CB_LLArray* entry = static_cast<CB_LLArray*>(item->GetValue()->GetData());
    if (entry->FindItemOfType(5, kLLType_int32) && entry->GetValue<int32>(5, 0) == fStringID)
      return ZFK_GetMultiText(fOut, entry, 6, fLanguage);
  }
  return errPointerNULL;
}

// COS_VerRes

COS_VerRes::COS_VerRes() : mListType(301), mTree(new (std::nothrow) CB_LLArray()) {
  if (!mTree) mConstructFailed = 1;
}

COS_VerRes::~COS_VerRes() { delete mTree; }

int16 COS_VerRes::LoadFromResource(int32 fResID) {
  return mTree ? ZFK_LoadTreeResource(*mTree, fResID, "XVER") : int16(errPointerNULL);
}

int16 COS_VerRes::GetVersion(CString& fOut) {
  if (!mTree) return errPointerNULL;
  // Key 15 is read directly from the top of the tree, without a language choice.
  fOut.Assign(mTree->GetCStringText(15));
  return 0;
}
