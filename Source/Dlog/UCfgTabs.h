#pragma once
// The documents, automation and miscellaneous pages of the settings dialog (dialogs 20004,
// 20005, 20006). Each fills its items from PREFSET's current values once, writes every change
// straight back and sets the modified flag; the enabling hooks read PREFSET on every refresh,
// so they follow changes made on other pages. The pages keep no state besides their items and
// the values their change tests compare with.
#include "UOS_Dlog.h"

class CDocCfgTab : public COS_Dlog {
public:
  enum {
    kUseMasterPages = 1, kAllOpenDocu = 2, kOnlyVisibleLayer = 3, kUseProtectedLayer = 4,
    kIgnoreLinkedPictures = 5, kUseEmbeddedPicts = 6, kDocCfgGrp = 7
  };
  using COS_Dlog::COS_Dlog;

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }

  void UpdateDialog();
  // 1 when a switch that decides which frames are scanned differs from its filled value; "all
  // open documents" counts only while more than one document is open.
  int16 DocOptionsChanged();
};

class CAutomatisationCfgTab : public COS_Dlog {
public:
  enum {
    kUseLastModified_Chk = 1, kSearchAll = 2, kAutoAssign = 3, kAutoAssignPopup = 4, kModelPopup = 5,
    kDPICompareOperatorPopup = 6, kDPI = 7, kAutoSearchAndAssign = 8, kAutoClose = 9, kGroup = 11
  };
  using COS_Dlog::COS_Dlog;

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }

  void UpdateDialog();
  // 1 when "newest file" or "complete search" differs from its filled value.
  int16 SearchModeChanged();

private:
  void SelectPopups();
};

class CMiscCfgTab : public COS_Dlog {
public:
  enum {
    kShowPicturePreview = 1, kShowPictureInformation = 2, kAskAssign = 3, kIDEmbeddedPopup = 4,
    kIDEmbeddedGrp = 6, kGroup = 7
  };
  CMiscCfgTab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }

  void UpdateDialog();
  // 1 when the frame list must be scanned again for these settings: previews or picture
  // information switched on (the records lack them), or the embedding mode changed to or from
  // "unembed all" (it decides which frames the scan takes).
  int16 RescanNeeded();

private:
  int16 mFilledPreview;
  int16 mFilledInformation;
  int32 mFilledEmbedRow;
};
