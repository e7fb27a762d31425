/*
 * Forwards each menu call to one factory-made menu object, held from construction to destruction.
 * When the factory gave none, the calls still return: a null menu reference, -1 for a new item, 0
 * for the enabled state.
 */
#include "UOS_MenuWrap.h"

#include "UOS_ObjectTypes.h"
#include "UString.h"

COS_MenuWrap::COS_MenuWrap(int16 fPopup) : mMenu(nullptr) {
  mMenu = (IOS_ApplicationMenu*)ZFK_NewObject(fPopup ? kObjPopupMenu : kObjMenu, 0);
  if (!mMenu) {
    ZFK_SetLastError(errFactoryNoObject);
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

COS_MenuWrap::~COS_MenuWrap() {
  // The object came from the factory, so it goes back through its own Release and is not deleted
  // here.
  if (mMenu) mMenu->Release();
}

OS_MenuRef COS_MenuWrap::GetMenuRoot(int16 fFlag) { return mMenu ? mMenu->GetMenuRoot(fFlag) : nullptr; }

int32 COS_MenuWrap::AddItem(OS_MenuRef fMenu, const char* fText) { return mMenu ? mMenu->AddItem(fMenu, fText) : -1; }

void COS_MenuWrap::EnableItem(OS_MenuRef fMenu, int32 fActionID, int16 fEnabled) {
  if (mMenu) mMenu->EnableItem(fMenu, fActionID, fEnabled);
}

int16 COS_MenuWrap::IsItemEnabled(OS_MenuRef fMenu, int32 fActionID) {
  return mMenu ? mMenu->IsItemEnabled(fMenu, fActionID) : 0;
}

OS_MenuRef COS_MenuWrap::MakeSubMenu(OS_MenuRef fMenu, int32 fActionID) {
  return mMenu ? mMenu->MakeSubMenu(fMenu, fActionID) : nullptr;
}

int32 COS_MenuWrap::AddItemRes(OS_MenuRef fMenu, int16 fListID, int16 fIndex) {
  CString text;
  text.LoadListString(fListID, fIndex);
  return AddItem(fMenu, text.Get());
}
