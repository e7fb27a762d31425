#pragma once
// CInLayer (host object kind 18): the layers of the front document by name, the layer an item
// lies on, and whether a layer is shown or locked. Owned by its caller.
#include "BridgeDocument.h"
#include "IOS_Application.h"

class CInLayer : public IOS_Layer {
public:
  void Release() override { delete this; }
  int16 ResetLayerIteration() override;
  int16 GetNextLayerName(CString* fName) override;
  int16 GetLayerOfItem(int32 fUID, CString* fName) override;
  int16 IsLayerVisible(const char* fName) override;
  int16 IsLayerLocked(const char* fName) override;
  int16 Reserved6() override { return 0; }
  int16 Reserved7() override { return 0; }
  int16 Reserved8() override { return 0; }
  int16 Reserved9() override { return 0; }
  int16 Reserved10() override { return 0; }
  int16 Reserved11() override { return 0; }

  // (front database, layer UID) of the named layer, or invalid; a null name is the empty one.
  static UIDRef FindLayerByName(const char* fName);

private:
  int32 mCursor = 0;
};
