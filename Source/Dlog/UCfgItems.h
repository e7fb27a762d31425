#pragma once
// Item access the tool's dialogs share: the state of check boxes, edit fields and popups read
// and set by item id, enabling and showing, and the item-data selection of popups. Every call
// does nothing (or answers 0) for an item the description lacks, so a dialog with a missing
// item still works with the items it has.
#include "UOS_Dlog.h"

class CWString;

int16 CfgChecked(COS_Dlog* fDlog, int32 fItemID);
void CfgSetChecked(COS_Dlog* fDlog, int32 fItemID, int16 fOn);
void CfgEnable(COS_Dlog* fDlog, int32 fItemID, bool fOn);
void CfgShow(COS_Dlog* fDlog, int32 fItemID, bool fOn);
// 1 when the item differs from the value it remembered when its page was filled.
int16 CfgChanged(COS_Dlog* fDlog, int32 fItemID);

void CfgTextW(COS_Dlog* fDlog, int32 fItemID, CWString& fText);
void CfgSetTextW(COS_Dlog* fDlog, int32 fItemID, CWString& fText);
void CfgSetText(COS_Dlog* fDlog, int32 fItemID, const char* fText);
// The field's number as atol reads its first 256 characters: leading digits, 0 when none.
int32 CfgNumber(COS_Dlog* fDlog, int32 fItemID);

// Popups: the selected entry's index (-1 none) and item data (-1 none); selecting the entry
// that carries a value leaves the popup without selection when no entry carries it.
int32 CfgPopupIndex(COS_Dlog* fDlog, int32 fItemID);
int32 CfgPopupData(COS_Dlog* fDlog, int32 fItemID);
void CfgSelectIndex(COS_Dlog* fDlog, int32 fItemID, int32 fIndex);
void CfgSelectData(COS_Dlog* fDlog, int32 fItemID, int32 fData);

// The host's kind (0 without host); kind 3 is the only one that knows embedded pictures.
int32 CfgHostKind();
