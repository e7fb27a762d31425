#pragma once
// The plug-in's persistent lists on the host workspace, and the door to its host object.
#include <utility>
#include <vector>

#include "PluginInterfaces.h"
#include "sdk/IPMStream.h"

// Pairs (component class, action) of the host actions the plug-in took over, in order.
class QuorvellActionSaveList : public CPMUnknown<IActionSaveList> {
public:
  explicit QuorvellActionSaveList(IBoss* fBoss) : CPMUnknown<IActionSaveList>(fBoss) {}
  void Add(int32 fComponentClass, int32 fAction) override;
  int32 Find(int32 fAction) override;
  void Clear() override { mPairs.clear(); }
  void ReadWrite(IPMStream* fStream, ImplementationID fImpl);

private:
  std::vector<std::pair<int32, int32>> mPairs;
};

// Which module dialog each panel shows: (panel index, dialog resource id, open flags).
class QuorvellPanelUIDList : public CPMUnknown<IQuorvellPanelUIDList> {
public:
  explicit QuorvellPanelUIDList(IBoss* fBoss) : CPMUnknown<IQuorvellPanelUIDList>(fBoss) {}
  void Set(int32 fIndex, int32 fResID, int32 fFlags) override;
  int16 Get(int32 fIndex, int32* fResID, int32* fFlags) override;
  int32 FindIndex(int32 fResID) override;
  int32 FirstFreeIndex() override;
  void ReadWrite(IPMStream* fStream, ImplementationID fImpl);

private:
  struct Entry {
    int32 mIndex, mResID, mFlags;
  };
  std::vector<Entry> mEntries;
};

class QuorvellPluginCommunicate : public CPMUnknown<IPluginCommunicate> {
public:
  explicit QuorvellPluginCommunicate(IBoss* fBoss) : CPMUnknown<IPluginCommunicate>(fBoss) {}
  IOS_Application* GetMain(int32 fIndex) override;
};
