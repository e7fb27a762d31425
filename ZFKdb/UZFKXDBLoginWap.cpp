/*
 * Runs the login dialogs from layout tables: a table row ties an edit item to a slot in the
 * remembered-login tree and to an entry in the connect options. WAPInitialize must find the
 * layout's items first; until it has, filling and storing do nothing. Filling then copies the
 * tree, or for one layout the options, into the fields, and the login button copies the fields
 * back into both. The caller's result text carries the ending, so it is written before the dialog
 * closes.
 */
#include "UZFKXDBLoginWap.h"

#include <cstring>

#include "UB_LLArray.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogMgr.h"
#include "UOS_ZFKMain.h"
#include "UZFKXODBCRouterLoginWap.h"
#include "UZFKdb_Secret.h"

// The data source the FileMaker login offers when none is remembered (a build setting).
#ifndef ZFKDB_FILEMAKER_DEFAULT_DSN
#define ZFKDB_FILEMAKER_DEFAULT_DSN "FileMaker"
#endif

namespace {

const char* kItemIsNil = "Error WAP Initalize ( Item is nil )";
const int32 kItemIsNilKind = 258;   // error message, OK button

// StoreField writes the options in table order. The field count in the layout must match the rows
// here, since the loops are bounded by that count and not by the array.
const DBLoginField kMySQLFields[] = {
    {2, kDBLoginUser, "Login", "User", 0},           {4, kDBLoginPassword, "Login", "Pass", 0},
    {6, kDBLoginSource, "ODBC-Setup", "SystemDSN", 0}, {8, kDBLoginServer, "Login", "TCPIP", 0},
    {10, kDBLoginPort, "Login", "Port", 0}};
// Row 2 must stay the data source: CZFKXFileMakerLoginWap::WAPFillItems picks it by index to set
// the default.
const DBLoginField kFileMakerFields[] = {
    {2, kDBLoginUser, "Login", "User", 0}, {4, kDBLoginPassword, "Login", "Pass", 0},
    {6, kDBLoginSource, "ODBC-Setup", "SystemDSN", 0}};
const DBLoginField kOracleFields[] = {
    {2, kDBLoginUser, "Login", "User", 0}, {4, kDBLoginPassword, "Login", "Pass", 0},
    {6, kDBLoginAlias, "Login", "Alias", 0}};
// Row 2 is also picked by index, as the field that takes a dropped file. kDBLoginNone in the rows
// fits a layout that never hands a tree to FillField or StoreField.
const DBLoginField kIBaseFields[] = {
    {2, kDBLoginNone, "Login", "User", 0}, {4, kDBLoginNone, "Login", "Pass", 0},
    {6, kDBLoginNone, "Login", "TCPIP", 0}};

// Read by position: close button 11, login button 12, picture item 13, bitmap 30008, five fields,
// filled from the tree (0), ConnectionString cleared at login (1).
const DBLoginLayout kMySQLLayout = {11, 12, 13, 30008, kMySQLFields, 5, 0, 1};
const DBLoginLayout kFileMakerLayout = {7, 8, 9, 30008, kFileMakerFields, 3, 0, 1};
const DBLoginLayout kOracleLayout = {7, 8, 9, 30008, kOracleFields, 3, 0, 1};
// The last two flags are the reverse of the other layouts: fields fill from the options, and a
// ConnectionString entry already there survives the login.
const DBLoginLayout kIBaseLayout = {7, 8, 9, 30008, kIBaseFields, 3, 1, 0};

// The cast is unchecked, so the caller must really pass a CString at positions 0 and 1. Without a
// parameter block both members become null, and the methods test for that.
template <class T> T* Param(COS_Dlog_Paras* fParams, int32 fIndex) {
  return fParams ? static_cast<T*>(fParams->Param(fIndex)) : nullptr;
}

// Comparing the type as well as the presence is what makes the static_casts to edit and picture
// items in this class valid.
bool HasItem(COS_Dlog* fDlog, int32 fItemID, int32 fType) {
  COS_DlogItem_Uni* item = fDlog->FindItem(fItemID);
  return item && item->GetType() == fType;
}

}  // namespace

// mLayout is a reference, so the layout has to outlive the dialog; the constant tables do.
CZFKXDBLoginWap::CZFKXDBLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather,
                                 const DBLoginLayout& fLayout)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mOptions(Param<CString>(fParams, 0)),
      mResult(Param<CString>(fParams, 1)), mLayout(fLayout), mItemsOK(0) {}

// Null without a main application. Storing then still writes the options, and only the remembering
// is skipped.
CB_LLArray* CZFKXDBLoginWap::LoginTree() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  return main ? main->GetPrefChild(kDBLoginTree) : nullptr;
}

// Null for an id that is absent or belongs to another kind of item. Once mItemsOK is set, the
// layout's own fields have been found this way, which is why later code uses them without a test.
COS_DlogItem_Uni_Edit* CZFKXDBLoginWap::Field(int32 fItemID) {
  return HasItem(this, fItemID, kItemEdit) ? static_cast<COS_DlogItem_Uni_Edit*>(FindItem(fItemID)) : nullptr;
}

void CZFKXDBLoginWap::WAPInitialize() {
  mItemsOK = 0;
  bool ok = HasItem(this, mLayout.mCloseBtn, kItemButton) && HasItem(this, mLayout.mLoginBtn, kItemButton) &&
            HasItem(this, mLayout.mPictureID, kItemPicture);
  // Stops at the first field that is missing, since one is enough to disable the dialog's filling
  // and storing.
  for (int32 i = 0; ok && i < mLayout.mFieldCount; ++i) ok = Field(mLayout.mFields[i].mItemID) != nullptr;
  if (!ok) {
    if (COS_DlogMgr* manager = ZFK_GetDlogMgr()) manager->Alert(kItemIsNilKind, kItemIsNil, nullptr);
    return;
  }
  static_cast<COS_DlogItem_Uni_Picture*>(FindItem(mLayout.mPictureID))->SetPictureID(mLayout.mPictureRes);
  mItemsOK = 1;
}

// Without a source the text stays empty and the field is cleared. kDBLoginNone is not tested here,
// because the only table using it belongs to the layout that reads the options.
void CZFKXDBLoginWap::FillField(const DBLoginField& fField, CB_LLArray* fTree) {
  COS_DlogItem_Uni_Edit* edit = Field(fField.mItemID);
  CString text;
  if (mLayout.mFromOptions) {
    if (mOptions) ZFK_IniGetValue(fField.mSection, fField.mKey, "", text, *mOptions);
  } else if (fTree && fField.mPrefItem == kDBLoginPassword) {
    ZFK_OpenSecret(fTree->GetCStringText(fField.mPrefItem), text);   // unreadable: an empty field
  } else if (fTree) {
    text = fTree->GetCStringText(fField.mPrefItem);
  }
  if (fField.mUTF8) edit->SetTextUTF8(text);
  else edit->SetText(text.Get());
  // The text may have held the opened password, so it is wiped for every field alike.
  ZFK_WipeText(text);
}

void CZFKXDBLoginWap::WAPFillItems() {
  if (!mItemsOK) return;
  CB_LLArray* tree = mLayout.mFromOptions ? nullptr : LoginTree();
  for (int32 i = 0; i < mLayout.mFieldCount; ++i) FillField(mLayout.mFields[i], tree);
}

// Needs mOptions, which StoreLogin has tested. With a null tree only the options entry is written.
void CZFKXDBLoginWap::StoreField(const DBLoginField& fField, CB_LLArray* fTree) {
  COS_DlogItem_Uni_Edit* edit = Field(fField.mItemID);
  CString text;
  edit->GetText(text);
  if (fTree && fField.mPrefItem == kDBLoginPassword) {
    CString sealed;
    // When sealing fails the slot is deleted, so a password remembered earlier goes too and the
    // next fill shows an empty field.
    if (ZFK_SealSecret(text.Get(), sealed) == 0) fTree->SetCStringText(fField.mPrefItem, sealed.Get());
    else fTree->DeleteItem(fField.mPrefItem);   // never the password in the clear
  } else if (fTree && fField.mPrefItem != kDBLoginNone) {
    // For a UTF-8 field the tree and the options get different forms of the same entry:
    // GetTextUTF8 for the tree, GetText for the options.
    CString kept;
    if (fField.mUTF8) edit->GetTextUTF8(kept);
    fTree->SetCStringText(fField.mPrefItem, fField.mUTF8 ? kept.Get() : text.Get());
  }
  // The options are what the connection logs in with: the password goes there as the
  // protocol needs it, and the router client keeps it out of its logs.
  ZFK_IniSetValue(fField.mSection, fField.mKey, text.Get(), *mOptions);
  ZFK_WipeText(text);
}

// The result text is emptied only after the fields are stored, so a refused call leaves it as the
// caller preset it.
int16 CZFKXDBLoginWap::StoreLogin() {
  if (!mOptions || !mItemsOK) return errPointerNULL;
  CB_LLArray* tree = mLayout.mFromOptions ? nullptr : LoginTree();
  for (int32 i = 0; i < mLayout.mFieldCount; ++i) StoreField(mLayout.mFields[i], tree);
  if (mLayout.mClearConnectionString) ZFK_IniSetValue("ODBC-Setup", "ConnectionString", "", *mOptions);
  if (mResult) *mResult = "";
  return 0;
}

// Leaves options and tree as they were; only the result text tells the caller.
void CZFKXDBLoginWap::Cancel() {
  if (mResult) *mResult = "false";
  Close();
}

void CZFKXDBLoginWap::WAPItemHit(int32 fItemID, int32) {
  // Without options, or when storing is refused, the dialog stays open.
  if (fItemID == mLayout.mCloseBtn) Cancel();
  else if (fItemID == mLayout.mLoginBtn && mOptions && StoreLogin() == 0) Close();
}

int32 CZFKXDBLoginWap::WAPCloseRequest() {
  // The close box ends the dialog like its close button: whatever the caller preset, no login.
  if (mResult) *mResult = "false";
  return 0;
}

CZFKXmySQLLoginWap::CZFKXmySQLLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : CZFKXDBLoginWap(fResID, fOpenFlags, fParams, fFather, kMySQLLayout) {}

CZFKXFileMakerLoginWap::CZFKXFileMakerLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                               COS_Dlog* fFather)
    : CZFKXDBLoginWap(fResID, fOpenFlags, fParams, fFather, kFileMakerLayout) {}

void CZFKXFileMakerLoginWap::WAPFillItems() {
  // The base fill comes first because it sets every field, and would overwrite a default put in
  // earlier.
  CZFKXDBLoginWap::WAPFillItems();
  if (!ItemsOK()) return;
  COS_DlogItem_Uni_Edit* source = Field(kFileMakerFields[2].mItemID);
  CString text;
  source->GetText(text);
  // Only an empty field takes the default; a remembered source stays.
  if (!text.GetLength()) source->SetText(ZFKDB_FILEMAKER_DEFAULT_DSN);
}

CZFKXOracleLoginWap::CZFKXOracleLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : CZFKXDBLoginWap(fResID, fOpenFlags, fParams, fFather, kOracleLayout) {}

CZFKXiBaseLoginWap::CZFKXiBaseLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : CZFKXDBLoginWap(fResID, fOpenFlags, fParams, fFather, kIBaseLayout) {}

// Drops on other items are ignored. With several names separated by "\r", only the first lands in
// the field, replacing its text.
void CZFKXiBaseLoginWap::WAPDragFileO(int32 fItemID, CString& fNames) {
  COS_DlogItem_Uni_Edit* file = ItemsOK() ? Field(kIBaseFields[2].mItemID) : nullptr;
  if (!file || fItemID != kIBaseFields[2].mItemID) return;
  CString first;
  fNames.GetToken(first, 1, "\r", "");
  file->SetText(first.Get());
}

// Null also when memory runs out, so a caller cannot tell that from an unknown id.
COS_Dlog* ZFKdb_NewLoginDlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather) {
  switch (fResID) {
    case kZFKXmySQLLoginDlogID: return new (std::nothrow) CZFKXmySQLLoginWap(fResID, fOpenFlags, fParams, fFather);
    case kZFKXFileMakerLoginDlogID:
      return new (std::nothrow) CZFKXFileMakerLoginWap(fResID, fOpenFlags, fParams, fFather);
    case kZFKXOracleLoginDlogID: return new (std::nothrow) CZFKXOracleLoginWap(fResID, fOpenFlags, fParams, fFather);
    case kZFKXODBCRouterLoginDlogID:
      return new (std::nothrow) CZFKXODBCRouterLoginWap(fResID, fOpenFlags, fParams, fFather);
    case kZFKXiBaseLoginDlogID: return new (std::nothrow) CZFKXiBaseLoginWap(fResID, fOpenFlags, fParams, fFather);
    default: return nullptr;
  }
}
