#pragma once
// The framework's about box, standard dialog 30012: a tab control whose pages are the
// picture-logo page 30015, the video-logo page 30014 and the version page 30013, each shown
// when the application object has something for it. The logo pages' buttons hand addresses
// to the system's default browser and mail program: the update check (with the module's
// name, id and version in the query), the maker's mail address and web site. Every text put
// into a mail address is percent-encoded as UTF-8; the update address carries the module's own
// name and version as they stand.
#include "UOS_Dlog.h"

class COS_DlogItem_W2K_Video;

// The maker's addresses, settings of the build.
#ifndef ZFK_MAKER_INFO_MAIL
#define ZFK_MAKER_INFO_MAIL "info@quenvar.example"
#endif
#ifndef ZFK_MAKER_WEB
#define ZFK_MAKER_WEB "http://www.quenvar.example"
#endif
#ifndef ZFK_MAKER_UPDATE_PAGE
#define ZFK_MAKER_UPDATE_PAGE "http://www.quenvar.example/checkupdate.php"
#endif

enum {
  kZFKX_AboutDlogID = 30012, kZFKX_AboutVersionPageID = 30013, kZFKX_AboutVideoPageID = 30014,
  kZFKX_AboutPicturePageID = 30015
};

// Appends the text (system code page) as UTF-8 with every byte but the unreserved characters
// of a URI (letters, digits, "-", ".", "_", "~") written as "%XX".
void ZFK_AppendPercentEncoded(CString& fAddress, const char* fSystemText);

class CZFKX_StdUeberWap : public COS_Dlog {
public:
  CZFKX_StdUeberWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
      : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {}

  void WAPInitialize() override;
  void WAPFillItems() override;
  // Code 10: may the tab item show the page (parameter 1) - the answer through parameter 0.
  void DlogMessage(int32 fCode, int32 fValue, COS_Dlog_Paras* fParams) override;
  int32 WAPCloseRequest() override { return 0; }
};

// What the two logo pages share: the update, mail and web buttons.
class CZFKX_StdUeberLogo_Tab : public COS_Dlog {
public:
  CZFKX_StdUeberLogo_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
      : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {}

  void WAPInitialize() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }

  // 0 when the browser was asked; 29002 without host, 29001 without download object, else
  // the browser start's error; every failure shows "Can't check for Update".
  int16 CheckForUpdate();
  // The update page's address with the module's name, id and version.
  static void UpdateAddress(CString& fAddress);
  // The same from the parts: the name and the four parts of the product version.
  static void FormatUpdateAddress(CString& fAddress, const char* fName, int32 fDevID, const int16 fParts[4]);

protected:
  void HideUpdateButtonIfAsked();
};

class CZFKX_StdUeberPicLogo_Tab : public CZFKX_StdUeberLogo_Tab {
public:
  using CZFKX_StdUeberLogo_Tab::CZFKX_StdUeberLogo_Tab;
  void WAPFillItems() override;
};

// The video page writes the logo video into the temporary folder while it is open and
// deletes it when it goes.
class CZFKX_StdUeberVideoLogo_Tab : public CZFKX_StdUeberLogo_Tab {
public:
  CZFKX_StdUeberVideoLogo_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  ~CZFKX_StdUeberVideoLogo_Tab() override;

  void WAPFillItems() override;
  void WAPStart() override;
  const char* GetVideoPath() { return mVideoPath.Get(); }  // empty until the video was written

private:
  COS_DlogItem_W2K_Video* VideoItem();  // none where the system has no player
  // Writes the embedded video to the temporary folder; 0 and the path, or the failing step.
  int16 WriteVideo(int32 fVideoID);

  CString mVideoPath;
  int32 mVideoOptions;
};
