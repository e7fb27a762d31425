#pragma once
// The about box's version page, standard dialog 30013: the module's version, build and host
// information as rows of type and content, which it copies to the clipboard or puts into a
// support e-mail for the system's mail program.
#include "UOS_Dlog.h"

class COS_DlogItem_Uni_List;

class CZFKX_StdUeberVersion_Tab : public COS_Dlog {
public:
  CZFKX_StdUeberVersion_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
      : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {}

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }

  // The rows as text: for the clipboard each cell followed by a tab and each row by CR LF; for
  // mail percent-encoded with tab padding. 29002 without string, 29007 without columns.
  int16 RowsToText(CString* fText, int16 fForMail);
  // The rows as an item tree in XML form: one key-100 sub-array per row, type under key 1 and
  // content under key 2. 29007 without columns, 29002 when a row cannot be added.
  int16 RowsToTree(CString& fXML);
  int16 CopyToClipboard();
  // Opens the support mail in the system's mail program; 29007 for empty rows.
  int16 MailToSupport(CString& fRowsXML);

private:
  COS_DlogItem_Uni_List* List();
  void AddRow(const char* fType, const char* fContent);
  void AddHostRows();
  void AddRevisionRows();
};
