#pragma once
// The database login dialogs: each edits the connect options (parameter 0, an INI-style text
// owned by the caller) and reports through the result text (parameter 1, owned by the caller):
// "false" for any ending but the login button, empty after a login. They remember the entered
// values in child -4 of the module preference tree, the password only in sealed form.
// CZFKXDBLoginWap holds what all five share; a layout table names each dialog's fields.
#include "UOS_Dlog.h"
#include "UZFKXODBCRouterLoginIDs.h"

class COS_DlogItem_Uni_Edit;

// One edit field: the remembered-login item it fills from and stores to (kDBLoginNone: none)
// and the connect-options entry it writes. A field without a section only fills from the tree.
struct DBLoginField {
  int32 mItemID;
  int32 mPrefItem;
  const char* mSection;
  const char* mKey;
  int16 mUTF8;   // the tree keeps the text as UTF-8
};

struct DBLoginLayout {
  int32 mCloseBtn;
  int32 mLoginBtn;
  int32 mPictureID;       // the logo picture item
  int32 mPictureRes;      // and its bitmap
  const DBLoginField* mFields;   // in the order the options are written
  int32 mFieldCount;
  int16 mFromOptions;     // fills from the options and keeps nothing in the tree
  int16 mClearConnectionString;
};

class CZFKXDBLoginWap : public COS_Dlog {
public:
  CZFKXDBLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather,
                  const DBLoginLayout& fLayout);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override;   // 0; the close box is a cancel

  // Stores the fields into the tree and the options and clears the result text; 29002
  // without options (nothing stored).
  virtual int16 StoreLogin();

protected:
  COS_DlogItem_Uni_Edit* Field(int32 fItemID);
  void Cancel();
  int16 ItemsOK() const { return mItemsOK; }
  // The remembered logins (child -4 of the module preference tree); null without one.
  static CB_LLArray* LoginTree();

  CString* mOptions;
  CString* mResult;

private:
  void FillField(const DBLoginField& fField, CB_LLArray* fTree);
  void StoreField(const DBLoginField& fField, CB_LLArray* fTree);

  const DBLoginLayout& mLayout;
  int16 mItemsOK;
};

class CZFKXmySQLLoginWap : public CZFKXDBLoginWap {
public:
  CZFKXmySQLLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
};

class CZFKXFileMakerLoginWap : public CZFKXDBLoginWap {
public:
  CZFKXFileMakerLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  void WAPFillItems() override;   // a default data source when none is remembered
};

class CZFKXOracleLoginWap : public CZFKXDBLoginWap {
public:
  CZFKXOracleLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
};

class CZFKXiBaseLoginWap : public CZFKXDBLoginWap {
public:
  CZFKXiBaseLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  void WAPDragFileO(int32 fItemID, CString& fNames) override;   // the first name: the database file
};

// The controller of a database login dialog id; null for any other id.
COS_Dlog* ZFKdb_NewLoginDlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
