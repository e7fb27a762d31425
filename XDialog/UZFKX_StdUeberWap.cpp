#include "UZFKX_StdUeberWap.h"
#include <string>
#include <vector>
#include "UOS_DlogItem_Uni_Tab.h"
#include "UOS_DlogItem_W2K_Media.h"
#include "UOS_DlogMgr.h"
#include "UOS_FileSystem.h"
#include "UOS_Handle.h"
#include "UOS_HelpTools.h"
#include "UOS_ObjectTypes.h"
#include "UOS_XBinArray.h"
#include "UOS_ZFKMain.h"
#include "IUNI_Object.h"
#include "UZFKGlobal.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdWapTools.h"

namespace {

enum { kTab = 1, kLogoLine = 2 };
enum { kUpdateBtn = 1, kEmailBtn = 2, kHomeBtn = 3, kLogoMedia = 4, kMakerLogo = 5, kUpdateCaption = 6 };
const char* kCantCheck = "Can't check for Update";
const int32 kToolDevID = 33;

void CantCheck() {
  if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) mgr->Alert(258, kCantCheck, "Message");
}

}  // namespace

void ZFK_AppendPercentEncoded(CString& fAddress, const char* fSystemText) {
  if (!fSystemText) return;
  int n = MultiByteToWideChar(CP_ACP, 0, fSystemText, -1, nullptr, 0);
  std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, fSystemText, -1, wide.data(), n);
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  std::vector<char> utf8(m > 0 ? m : 1, '\0');
  if (m > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), m, nullptr, nullptr);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* c = utf8.data(); *c; ++c) {
    unsigned char b = static_cast<unsigned char>(*c);
    bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                      b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  fAddress.Append(out.c_str());
}

// About box

void CZFKX_StdUeberWap::WAPInitialize() {
  if (ZFK_WapHasItems(this, {kTab, kLogoLine})) ZFK_WapSetBitmap(this, kLogoLine, 30008);
}

void CZFKX_StdUeberWap::WAPFillItems() {
  if (COS_ZFKMain* main = ZFK_GetMainApp()) SetTitle(main->GetModuleName());
  COS_DlogItem_Uni* tab = FindItem(kTab);
  if (tab && tab->GetType() == kItemTab) {
    auto* pages = static_cast<COS_DlogItem_Uni_Tab*>(tab);
    if (pages->GetPageCount() >= 1) pages->SelectPage(0);
  }
}

void CZFKX_StdUeberWap::DlogMessage(int32 fCode, int32, COS_Dlog_Paras* fParams) {
  if (fCode != kDlogMsgMayShowPage || !fParams || fParams->ParamCount() < 2) return;
  int16* answer = static_cast<int16*>(fParams->Param(0));
  int32 page = static_cast<int32>(reinterpret_cast<intptr_t>(fParams->Param(1)));
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!answer) return;
  switch (page) {
    case kZFKX_AboutVersionPageID: *answer = 1; break;
    case kZFKX_AboutVideoPageID: *answer = (main && main->GetAboutVideoID() > 0) ? 1 : 0; break;
    case kZFKX_AboutPicturePageID: *answer = (main && main->GetAboutPictureID() > 0) ? 1 : 0; break;
    default: *answer = 0; break;
  }
}

// The logo pages

void CZFKX_StdUeberLogo_Tab::WAPInitialize() {
  // The logo item is not asked for: a video item is missing where the system has no player,
  // and the page works without it.
  if (!ZFK_WapHasItems(this, {kEmailBtn, kHomeBtn, kUpdateBtn, kMakerLogo})) return;
  ZFK_WapSetBitmap(this, kEmailBtn, 30011);
  ZFK_WapSetBitmap(this, kHomeBtn, 30012);
  ZFK_WapSetBitmap(this, kUpdateBtn, 30013);
  ZFK_WapSetBitmap(this, kMakerLogo, 30016);
}

void CZFKX_StdUeberLogo_Tab::HideUpdateButtonIfAsked() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!main || !main->HideUpdateButton()) return;
  // The caption beside the button goes with it.
  for (int32 id : {kUpdateBtn, kUpdateCaption})
    if (COS_DlogItem_Uni* item = FindItem(id)) item->Show(0);
}

void CZFKX_StdUeberLogo_Tab::WAPItemHit(int32 fItemID, int32) {
  if (fItemID == kUpdateBtn) {
    CheckForUpdate();
  } else if (fItemID == kEmailBtn) {
    OS_OpenDocument("mailto:" ZFK_MAKER_INFO_MAIL);
  } else if (fItemID == kHomeBtn) {
    OS_OpenDocument(ZFK_MAKER_WEB);
  }
}

void CZFKX_StdUeberLogo_Tab::UpdateAddress(CString& fAddress) {
  CString name;
  int16 parts[4] = {0, 0, 0, 0};
  ZFK_GetModuleVersionInfo(&name, nullptr, &parts[0], &parts[1], &parts[2], &parts[3]);
  COS_ZFKMain* main = ZFK_GetMainApp();
  FormatUpdateAddress(fAddress, name.Get(), main ? main->GetDevID() : 0, parts);
}

void CZFKX_StdUeberLogo_Tab::FormatUpdateAddress(CString& fAddress, const char* fName, int32 fDevID,
                                                 const int16 fParts[4]) {
  // The values go in as they are: the name is the module's own product name.
  // Version, Fix, BugFix, Release: the first, third, second and fourth part.
  fAddress.Format(ZFK_MAKER_UPDATE_PAGE "?Name=%s&DevID=%ld&OS=WINDOWS&Version=%ld&Fix=%ld&BugFix=%ld&Release=%ld",
                  fName ? fName : "", static_cast<long>(fDevID), static_cast<long>(static_cast<uint16>(fParts[0])),
                  static_cast<long>(static_cast<uint16>(fParts[2])), static_cast<long>(static_cast<uint16>(fParts[1])),
                  static_cast<long>(static_cast<uint16>(fParts[3])));
}

int16 CZFKX_StdUeberLogo_Tab::CheckForUpdate() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!main || !main->GetHostApplication(0)) {
    CantCheck();
    return errPointerNULL;
  }
  // A download object is only asked for to learn whether this module can fetch at all.
  auto* download = static_cast<IUNI_Object*>(ZFK_NewObject(kObjHttpDownload, 0));
  if (!download) {
    CantCheck();
    return errNewFailed;
  }
  download->Release();
  CString address;
  UpdateAddress(address);
  int16 err = OS_OpenDocument(address.Get());
  if (err) CantCheck();
  return err;
}

void CZFKX_StdUeberPicLogo_Tab::WAPFillItems() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  int32 picture = main ? main->GetAboutPictureID() : 0;
  if (COS_DlogItem_Uni* item = FindItem(kLogoMedia)) {
    if (picture > 0) ZFK_WapSetBitmap(this, kLogoMedia, picture);
    else item->Show(0);
  }
  HideUpdateButtonIfAsked();
}

// The video page

CZFKX_StdUeberVideoLogo_Tab::CZFKX_StdUeberVideoLogo_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                                         COS_Dlog* fFather)
    : CZFKX_StdUeberLogo_Tab(fResID, fOpenFlags, fParams, fFather), mVideoOptions(0) {}

CZFKX_StdUeberVideoLogo_Tab::~CZFKX_StdUeberVideoLogo_Tab() {
  if (mVideoPath.IsNil()) return;
  // The playing player holds the file open, and the items outlive this destructor.
  if (COS_DlogItem_W2K_Video* video = VideoItem()) video->Stop();
  ZFK_FileDelete(mVideoPath.Get());
}

COS_DlogItem_W2K_Video* CZFKX_StdUeberVideoLogo_Tab::VideoItem() {
  COS_DlogItem_Uni* item = FindItem(kLogoMedia);
  return (item && item->GetType() == kItemVideo) ? static_cast<COS_DlogItem_W2K_Video*>(item) : nullptr;
}

int16 CZFKX_StdUeberVideoLogo_Tab::WriteVideo(int32 fVideoID) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  CString path(main && main->GetDevID() == kToolDevID ? ":TEMP:AboutBoxVideo.wmv" : ":TEMP:AboutBoxVideo.avi");
  CString resolved;
  COS_XBinArray video;
  COS_Handle bytes;
  if (int16 err = video.LoadResource(fVideoID)) return err;
  if (int16 err = video.GetData(bytes)) return err;
  // The player is given a system path, not the framework's ":TEMP:" form.
  if (int16 err = ZFK_ResolvePath(path.Get(), resolved)) return err;
  if (int16 err = ZFK_WriteTextFile(resolved.Get(), bytes, "CWIE")) return err;
  mVideoPath.Assign(resolved.Get());
  return 0;
}

void CZFKX_StdUeberVideoLogo_Tab::WAPFillItems() {
  mVideoOptions |= kVideoLoop | kVideoAutoStart;
  COS_ZFKMain* main = ZFK_GetMainApp();
  int32 videoID = main ? main->GetAboutVideoID() : 0;
  COS_DlogItem_W2K_Video* video = VideoItem();
  // The auto-start option starts the playback. Wine's player starts a video without sound only
  // when asked once more, and faults on that second play when it could not open the file: it
  // goes only to a player that holds the file.
  if (videoID > 0 && WriteVideo(videoID) == 0 && video && video->Open(mVideoPath.Get(), mVideoOptions) == 0 &&
      video->HasMedia())
    video->Play();
  HideUpdateButtonIfAsked();
}

void CZFKX_StdUeberVideoLogo_Tab::WAPStart() {
  if (COS_DlogItem_Uni* video = FindItem(kLogoMedia)) video->Redraw();
}
