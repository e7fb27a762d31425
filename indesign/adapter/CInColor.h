#pragma once
// CInColor (host object kind 33): the names of the active workspace's colour and tint swatches,
// and the lookup of a swatch by name for the table adapter. CInPushTxtSelection (kind 22):
// nothing to push in this program. Both are owned by their caller.
#include "BridgeDocument.h"
#include "IOS_Application.h"

class CInColor final : public IOS_Color {
public:
  void Release() override { delete this; }
  int16 GetSwatchNames(CString* fList) override;
};

class CInPushTxtSelection final : public IOS_PushTxtSelection {
public:
  void Release() override { delete this; }
  int16 PushTextSelection(int32) override { return 0; }
};

// The UID of the active workspace's swatch of that name (system code page): 0, or -1 with
// kInvalidUID when no swatch has it or there is no workspace or swatch list.
int16 FindSwatchByName(UID& fOut, const char* fName);
