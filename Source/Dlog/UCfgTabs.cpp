/*
 * Runs three pages of the settings dialog on the one settings object that CfgSettings hands out,
 * tested for null before each use. Filling copies the settings into the items; a hit on an item
 * writes its value straight back and marks the settings modified. Enabling is worked out from
 * settings and items together, so a switch on one page can grey out items on another. The change
 * tests compare with the values at filling, so they mean something only after WAPFillItems has
 * run.
 */
#include "UCfgTabs.h"

#include "IOS_Application.h"
#include "UCfgItems.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_HostCalls.h"
#include "UPrefSettings.h"
#include "USearchCfgTab.h"
#include "UZFKLog.h"
#include "UZFKX_StdWapTools.h"

namespace {

bool EmbeddingHost() { return CfgHostKind() == kHostKindLayoutApp; }

// A popup's chosen item data into a setting; choosing the entry already stored changes nothing.
void StorePopupData(COS_Dlog* fDlog, int32 fItemID, int32& fSetting, CPrefSettings& fSet) {
  int32 data = CfgPopupData(fDlog, fItemID);
  // -1 means no popup or no selection, and the setting then keeps its value. With 2 stored,
  // picking 2 again ends here, while picking 3 is stored and sets the flag.
  if (data == -1 || data == fSetting) return;
  fSetting = data;
  fSet.SetModified(1);
}

}  // namespace

// ---- documents

void CDocCfgTab::WAPInitialize() {
  ZFK_WapHasItems(this, {kDocCfgGrp, kUseMasterPages, kAllOpenDocu, kOnlyVisibleLayer, kUseEmbeddedPicts,
                         kUseProtectedLayer, kIgnoreLinkedPictures});
}

// The engine remembers the boxes' values after this hook: the reference of DocOptionsChanged.
void CDocCfgTab::WAPFillItems() {
  COS_DlogItem_Uni* embedded = FindItem(kUseEmbeddedPicts);
  COS_DlogItem_Uni* group = FindItem(kDocCfgGrp);
  // Where the host has no embedded pictures the box is hidden and the group's frame ends where the
  // box began: a frame from 10 to 200 with the box's top at 170 becomes 10 to 170. Items below
  // that top would fall outside the frame, so the box has to stay the lowest in its group.
  if (embedded && !EmbeddingHost()) {
    embedded->Show(0);
    if (group) {
      RECT box, hidden;
      group->GetRect(box);
      embedded->GetRect(hidden);
      box.bottom = hidden.top;
      group->SetRect(box, 1);
    }
  }
  UpdateDialog();
}

void CDocCfgTab::UpdateDialog() {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CDocCfgTab::UpdateDialog");
  if (CPrefSettings* set = CfgSettings()) {
    CfgSetChecked(this, kUseMasterPages, set->mUseMasterPages);
    CfgSetChecked(this, kAllOpenDocu, set->mAllOpenDocu);
    CfgSetChecked(this, kOnlyVisibleLayer, set->mOnlyVisibleLayer);
    CfgSetChecked(this, kUseProtectedLayer, set->mUseProtectedLayer);
    CfgSetChecked(this, kIgnoreLinkedPictures, set->mIgnoreLinkedPictures);
    CfgSetChecked(this, kUseEmbeddedPicts, set->mUseEmbeddedPicts);
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CDocCfgTab::UpdateDialog",
            "PREFSET->mAllOpenDocu [%ld] PREFSET->mUseEmbeddedPicts [%ld] PREFSET->mUseMasterPages [%ld] "
            "PREFSET->mOnlyVisibleLayer [%ld] PREFSET->mUseProtectedLayer [%ld] PREFSET->mIgnoreLinkedPictures [%ld]",
            (long)set->mAllOpenDocu, (long)set->mUseEmbeddedPicts, (long)set->mUseMasterPages,
            (long)set->mOnlyVisibleLayer, (long)set->mUseProtectedLayer, (long)set->mIgnoreLinkedPictures);
  }
  ZFK_LOG_LEAVE(kLogSrcUser1, "CDocCfgTab::UpdateDialog");
}

void CDocCfgTab::WAPItemHit(int32 fItemID, int32) {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  // Each id leads to its setting, so that one store after the switch serves all the boxes; other
  // ids return before the modified flag is set. A new box needs a case here and a line in
  // UpdateDialog.
  int16* setting = nullptr;
  switch (fItemID) {
    case kUseMasterPages: setting = &set->mUseMasterPages; break;
    case kAllOpenDocu: setting = &set->mAllOpenDocu; break;
    case kOnlyVisibleLayer: setting = &set->mOnlyVisibleLayer; break;
    case kUseProtectedLayer: setting = &set->mUseProtectedLayer; break;
    case kIgnoreLinkedPictures: setting = &set->mIgnoreLinkedPictures; break;
    case kUseEmbeddedPicts: setting = &set->mUseEmbeddedPicts; break;
    default: return;
  }
  *setting = CfgChecked(this, fItemID);
  set->SetModified(1);
}

int16 CDocCfgTab::DocOptionsChanged() {
  for (int32 id : {kUseMasterPages, kOnlyVisibleLayer, kUseProtectedLayer, kUseEmbeddedPicts, kIgnoreLinkedPictures})
    if (CfgChanged(this, id)) return 1;
  // The documents are counted at this call, not at filling: with this box alone changed the answer
  // is 0 while one document is open, and 1 once there are two.
  return CfgChanged(this, kAllOpenDocu) && OS_GetOpenDocumentCount() > 1 ? int16(1) : int16(0);
}

// ---- automation

void CAutomatisationCfgTab::WAPInitialize() {
  ZFK_WapHasItems(this, {kUseLastModified_Chk, kSearchAll, kAutoAssign, kAutoAssignPopup, kModelPopup,
                         kDPICompareOperatorPopup, kDPI, kAutoSearchAndAssign, kAutoClose, kGroup});
}

void CAutomatisationCfgTab::SelectPopups() {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  // The stored values are item data, not positions. One that no entry carries leaves its popup
  // without selection, and StorePopupData then keeps the stored value.
  CfgSelectData(this, kAutoAssignPopup, set->mAutoAssignRowData);
  CfgSelectData(this, kDPICompareOperatorPopup, set->mDPICompareOperatorRowData);
  CfgSelectData(this, kModelPopup, set->mModelRowData);
}

// The engine remembers the items' values after this hook: the reference of SearchModeChanged.
void CAutomatisationCfgTab::WAPFillItems() {
  if (CPrefSettings* set = CfgSettings())
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CAutomatisationCfgTab::WAPFillItems",
            "PREFSET->mAutoAssignRowData [%ld] PREFSET->mDPICompareOperatorRowData [%ld] PREFSET->mModelRowData [%ld] "
            "PREFSET->mIDEmbeddedRow [%ld]",
            (long)set->mAutoAssignRowData, (long)set->mDPICompareOperatorRowData, (long)set->mModelRowData,
            (long)set->mIDEmbeddedRow);
  UpdateDialog();
}

void CAutomatisationCfgTab::UpdateDialog() {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CAutomatisationCfgTab::UpdateDialog");
  if (CPrefSettings* set = CfgSettings()) {
    CfgSetChecked(this, kUseLastModified_Chk, set->mUseLastModified);
    CfgSetChecked(this, kSearchAll, set->mSearchAll);
    CfgSetChecked(this, kAutoAssign, set->mAutoAssign);
    SelectPopups();
    CString dpi;
    dpi.Format("%ld", (long)set->mDPI);
    CfgSetText(this, kDPI, dpi.Get());
    CfgSetChecked(this, kAutoSearchAndAssign, set->mAutoSearchAndAssign);
    CfgSetChecked(this, kAutoClose, set->mAutoClose);
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CAutomatisationCfgTab::UpdateDialog",
            "PREFSET->mUseLastModified [%ld] PREFSET->mSearchAll [%ld] PREFSET->mAutoAssign [%ld] "
            "PREFSET->mAutoAssignRowData [%ld] PREFSET->mDPICompareOperatorRowData [%ld] PREFSET->mDPI [%ld] "
            "PREFSET->mModelRowData [%ld] PREFSET->mAutoSearchAndAssign [%ld] PREFSET->mAutoClose [%ld]",
            (long)set->mUseLastModified, (long)set->mSearchAll, (long)set->mAutoAssign, (long)set->mAutoAssignRowData,
            (long)set->mDPICompareOperatorRowData, (long)set->mDPI, (long)set->mModelRowData,
            (long)set->mAutoSearchAndAssign, (long)set->mAutoClose);
  }
  ZFK_LOG_LEAVE(kLogSrcUser1, "CAutomatisationCfgTab::UpdateDialog");
}

void CAutomatisationCfgTab::WAPItemHit(int32 fItemID, int32) {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  // Stays null for the popups and the number field: their cases return by themselves, so the store
  // after the switch is reached only with a box's setting.
  int16* box = nullptr;
  switch (fItemID) {
    case kUseLastModified_Chk: box = &set->mUseLastModified; break;
    case kSearchAll: box = &set->mSearchAll; break;
    case kAutoAssign: box = &set->mAutoAssign; break;
    case kAutoSearchAndAssign: box = &set->mAutoSearchAndAssign; break;
    case kAutoClose: box = &set->mAutoClose; break;
    case kAutoAssignPopup: StorePopupData(this, fItemID, set->mAutoAssignRowData, *set); return;
    case kModelPopup: StorePopupData(this, fItemID, set->mModelRowData, *set); return;
    case kDPICompareOperatorPopup: StorePopupData(this, fItemID, set->mDPICompareOperatorRowData, *set); return;
    case kDPI:
      // A field without leading digits stores 0, and the flag is set even when the number is the
      // same as before.
      set->mDPI = CfgNumber(this, fItemID);
      set->SetModified(1);
      return;
    default: return;
  }
  *box = CfgChecked(this, fItemID);
  set->SetModified(1);
}

void CAutomatisationCfgTab::WAPUpdateEnabling() {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  bool information = set->mShowPictureInformation != 0;
  // The box is read here but the setting mAutoAssign below; the two agree once WAPItemHit has
  // stored the hit, so the enabling has to be refreshed after it.
  bool rules = CfgChecked(this, kAutoAssign) && information;
  int32 rule = CfgPopupData(this, kAutoAssignPopup);
  // The complete search can be chosen only while neither "newest file" nor the wildcard search is
  // on.
  CfgEnable(this, kSearchAll, !set->mUseLastModified && !set->mWildcardSearchChk);
  CfgEnable(this, kAutoAssign, information);
  CfgEnable(this, kAutoAssignPopup, set->mAutoAssign && information);
  // Showing follows the chosen rule, while enabling also asks for the ticked box and picture
  // information, so a field can be visible but grey.
  bool byDPI = rule == CPrefSettings::kAssignByDPI;
  CfgShow(this, kDPICompareOperatorPopup, byDPI);
  CfgEnable(this, kDPICompareOperatorPopup, byDPI && rules);
  // These tests go by position, not by item data: the second entry of the rule popup brings up the
  // number field, unless the rule is by DPI and the operator popup stands at kDPIAsDocument.
  // Reordering the entries of either popup changes when the field shows.
  bool dpiField = CfgPopupIndex(this, kAutoAssignPopup) == 1 &&
                  !(byDPI && CfgPopupIndex(this, kDPICompareOperatorPopup) == CPrefSettings::kDPIAsDocument);
  CfgShow(this, kDPI, dpiField);
  CfgEnable(this, kDPI, dpiField && rules);
  bool byModel = rule == CPrefSettings::kAssignByModel;
  CfgShow(this, kModelPopup, byModel);
  CfgEnable(this, kModelPopup, byModel && rules);
  CfgEnable(this, kAutoSearchAndAssign, information);
}

int16 CAutomatisationCfgTab::SearchModeChanged() {
  return CfgChanged(this, kUseLastModified_Chk) || CfgChanged(this, kSearchAll) ? int16(1) : int16(0);
}

// ---- miscellaneous

CMiscCfgTab::CMiscCfgTab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mFilledPreview(0), mFilledInformation(0), mFilledEmbedRow(0) {}

void CMiscCfgTab::WAPInitialize() {
  ZFK_WapHasItems(this, {kAskAssign, kIDEmbeddedPopup, kIDEmbeddedGrp, kShowPicturePreview, kShowPictureInformation});
}

void CMiscCfgTab::WAPFillItems() {
  bool embedding = EmbeddingHost();
  CfgShow(this, kIDEmbeddedPopup, embedding);
  CfgShow(this, kIDEmbeddedGrp, embedding);
  UpdateDialog();
  // RescanNeeded must know which way a switch went, and CfgChanged tells only that an item
  // differs. UpdateDialog leaves these values alone, so filling the items again does not move the
  // reference.
  if (CPrefSettings* set = CfgSettings()) {
    mFilledPreview = set->mShowPicturePreview;
    mFilledInformation = set->mShowPictureInformation;
    mFilledEmbedRow = set->mIDEmbeddedRow;
  }
}

void CMiscCfgTab::UpdateDialog() {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CMiscCfgTab::UpdateDialog");
  if (CPrefSettings* set = CfgSettings()) {
    CfgSetChecked(this, kShowPicturePreview, set->mShowPicturePreview);
    CfgSetChecked(this, kAskAssign, set->mAskAssign);
    // This setting is the entry's position, unlike the row data of the automation page, so the
    // popup's entries must keep their order.
    CfgSelectIndex(this, kIDEmbeddedPopup, set->mIDEmbeddedRow);
    CfgSetChecked(this, kShowPictureInformation, set->mShowPictureInformation);
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CMiscCfgTab::UpdateDialog",
            "PREFSET->mShowPicturePreview [%ld] PREFSET->mAskAssign [%ld] PREFSET->mIDEmbeddedRow [%ld] "
            "PREFSET->mShowPictureInformation [%ld]",
            (long)set->mShowPicturePreview, (long)set->mAskAssign, (long)set->mIDEmbeddedRow,
            (long)set->mShowPictureInformation);
  }
  ZFK_LOG_LEAVE(kLogSrcUser1, "CMiscCfgTab::UpdateDialog");
}

void CMiscCfgTab::WAPItemHit(int32 fItemID, int32) {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  switch (fItemID) {
    case kShowPicturePreview: set->mShowPicturePreview = CfgChecked(this, fItemID); break;
    case kShowPictureInformation: set->mShowPictureInformation = CfgChecked(this, fItemID); break;
    case kAskAssign: set->mAskAssign = CfgChecked(this, fItemID); break;
    case kIDEmbeddedPopup: {
      int32 index = CfgPopupIndex(this, fItemID);
      // Returns instead of breaking, so that no selection (-1) or the row already stored does not
      // reach the modified flag below.
      if (index < 0 || index == set->mIDEmbeddedRow) return;
      set->mIDEmbeddedRow = index;
      break;
    }
    default: return;
  }
  set->SetModified(1);
}

void CMiscCfgTab::WAPUpdateEnabling() {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  // Automatic search and assignment counts only together with picture information: with
  // information 0 and automatic 1 the box stays enabled, unless all open documents are taken. Two
  // of the three settings are switched on the other pages, so they are read from the settings and
  // not from items here.
  bool neverAsks = set->mAllOpenDocu || (set->mShowPictureInformation && set->mAutoSearchAndAssign);
  CfgEnable(this, kAskAssign, !neverAsks);
  bool embedding = EmbeddingHost();
  CfgShow(this, kIDEmbeddedPopup, embedding);
  CfgShow(this, kIDEmbeddedGrp, embedding);
}

int16 CMiscCfgTab::RescanNeeded() {
  CPrefSettings* set = CfgSettings();
  if (!set) return 0;
  // Only off to on counts: filled with 0 and now 1 asks for a scan, filled with 1 and now 0 does
  // not.
  bool switchedOn = (!mFilledPreview && set->mShowPicturePreview) || (!mFilledInformation && set->mShowPictureInformation);
  // The present row is compared with the filled one, so a change taken back before this call
  // counts as none, as does a move between two modes that both differ from kEmbedNone.
  bool unembedChanged = EmbeddingHost() && set->mIDEmbeddedRow != mFilledEmbedRow &&
                        (set->mIDEmbeddedRow == CPrefSettings::kEmbedNone || mFilledEmbedRow == CPrefSettings::kEmbedNone);
  return switchedOn || unembedChanged ? int16(1) : int16(0);
}
