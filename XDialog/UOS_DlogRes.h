#pragma once
// Dialog descriptions, string tables and version texts: item trees read from the module's
// "XDLG", "XSTR" and "XVER" resources (or description files). Texts are stored once per
// user-interface language (1 German, 2 English, 3 a third) and read in the current one,
// falling back to language 1.
#include "UZFKTypes.h"
#include "UZFKObject.h"
#include <unordered_map>
#include <vector>
#include "UString.h"

class CB_LLArray;

// Keys of a dialog description.
enum {
  kDlogKeyResID = 1, kDlogKeyName = 2, kDlogKeyProps = 20, kDlogKeyItem = 30,
  // dialog properties
  kDlogPropStyle = 2, kDlogPropLayout = 3, kDlogPropTop = 5, kDlogPropLeft = 6,
  kDlogPropWidth = 7, kDlogPropHeight = 8, kDlogPropTitle = 9, kDlogPropWidthGrows = 11,
  kDlogPropMaxWidth = 12, kDlogPropHeightGrows = 13, kDlogPropMaxHeight = 14,
  kDlogPropCentred = 16, kDlogPropScale = 17, kDlogPropScaleOn = 18, kDlogPropSmallFont = 19,
  // item node
  kItemKeyID = 1, kItemKeyName = 2, kItemKeyType = 3, kItemKeyTop = 4, kItemKeyLeft = 5,
  kItemKeyBottom = 6, kItemKeyRight = 7, kItemKeyProps = 20, kItemKeyFlags = 200, kItemKeyFlags2 = 201,
  // item properties
  kItemPropText = 21, kItemPropValue = 22, kItemPropExtra = 23, kItemPropEntries = 24,
  kItemPropEntryText = 25, kItemPropEntryValue = 26, kItemPropHelp = 100
};

// The current user-interface language of the application object (1 when there is none).
int32 ZFK_GetUILanguage();
// The multilingual lookup: the text sub-array with the key from the list, in the language
// (1 stands for the current one), else in language 1. 29002 when the key has no sub-array.
int16 ZFK_GetMultiText(CString& fOut, CB_LLArray* fList, int32 fKey, int32 fLanguage);
// Reads the module's resource of that type and id as an item tree; 29003 when it is missing.
int16 ZFK_LoadTreeResource(CB_LLArray& fTree, int32 fResID, const char* fType);

class COS_DlogRes : public virtual CZFKObject {
public:
  COS_DlogRes();
  explicit COS_DlogRes(CB_LLArray& fTree);
  virtual ~COS_DlogRes();

  int16 LoadFromResource(int32 fResID);
  int16 LoadFromFile(int32 fResID);

  int16 GetDlogLong(int32 fKey, int32& fOut);
  int16 SetDlogLong(int32 fKey, int32 fValue);
  int16 GetDlogTitle(CString& fOut, int32 fLanguage);
  // The first item node with the id (made when fCreate is set). Nodes are looked up in an index
  // made in one pass over the description on the first lookup after loading, so the
  // description's item nodes are changed through this object only.
  CB_LLArray* FindItemNode(int32 fItemID, int16 fCreate);
  int16 GetItemLong(int32 fItemID, int32 fKey, int32& fOut);
  int16 SetItemLong(int32 fItemID, int32 fKey, int32 fValue);
  CB_LLArray* GetItemList(int32 fItemID);
  int16 GetItemText(int32 fItemID, CString& fOut, int32 fLanguage);
  int16 GetItemHelpText(int32 fItemID, CString& fOut, int32 fLanguage);
  int16 GetScaledWidth(int32& fOut);
  int16 GetScaledHeight(int32& fOut);
  int16 GetText(CString& fOut, CB_LLArray* fList, int32 fKey, int32 fLanguage);
  // The ids of all item nodes, in the order of the description.
  std::vector<int32> ItemIDs();

  CB_LLArray* GetTree() const { return mTree; }
  double GetScaleX() const { return mScaleX; }

private:
  CB_LLArray* Props();
  void ReadScale();
  void ForgetItemNodes();
  void IndexItemNodes();

  int32 mListType;
  CB_LLArray* mTree;
  std::unordered_map<int32, CB_LLArray*> mItemNodes;
  bool mItemNodesIndexed;
  double mScaleX;
  double mScaleY;
};

class COS_StrRes : public virtual CZFKObject {
public:
  COS_StrRes();
  virtual ~COS_StrRes();
  int16 LoadFromResource(int32 fResID);
  int16 GetString(int32 fStringID, CString& fOut, int32 fLanguage);
  CB_LLArray* GetTree() const { return mTree; }

private:
  int32 mListType;
  CB_LLArray* mTree;
};

class COS_VerRes : public virtual CZFKObject {
public:
  COS_VerRes();
  virtual ~COS_VerRes();
  int16 LoadFromResource(int32 fResID);
  int16 GetVersion(CString& fOut);

private:
  int32 mListType;
  CB_LLArray* mTree;
};
