#pragma once
// CInstallerPage: what every wizard page shares. Its items are looked up once in
// WAPInitialize (a missing one is reported by the "Item is nil" alert, the page still opens),
// the bitmap band on the left is loaded, and the page's close box asks the abort question.
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"

class CInstallerMain;

class CInstallerPage : public COS_Dlog {
public:
  CInstallerPage(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  // The shared close request of the pages: 0 (close) when the installer is quitting, else 3.
  int32 WAPCloseRequest() override;

  // Whether pages go to the browser: -1 asks the system once (the default), 0 or 1 decide.
  static int16 sPagesInBrowser;

protected:
  CInstallerMain* App();
  // The item with that id as the kind the page expects; a missing one is remembered.
  template <class T> T* Need(int32 fItemID) {
    COS_DlogItem_Uni* item = FindItem(fItemID);
    if (!item) mItemMissing = 1;
    return static_cast<T*>(item);
  }
  // Loads the page's bitmap into its picture item and shows the alert when an item was missing.
  void FinishLookup(int32 fPictureItem, int32 fBitmapID);
  // Shows or enables an item that may be missing.
  static void Show(COS_DlogItem_Uni* fItem, bool fOn);
  static void Enable(COS_DlogItem_Uni* fItem, bool fOn);
  // The text of a page file, as plain text (tags of an HTML page removed), for a text item.
  static void ReadPageText(const char* fPath, CString& fText);
  // Shows a page file in the browser item; where the system has no HTML engine (or no browser
  // control) the browser is hidden and the text item shows the page's plain text in its place.
  void ShowPageFile(int32 fBrowserItem, int32 fTextItem, const char* fPath);

  int16 mItemMissing;
};
