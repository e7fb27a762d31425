#pragma once
// The plug-in's own interfaces on the host workspace: the saved action components, the panel
// list, and the door through which sibling plug-ins find this one's host object.
#include "IOS_Application.h"
#include "sdk/IPMUnknown.h"

class IActionSaveList : public IPMUnknown {
public:
  virtual void Add(int32 fComponentClass, int32 fAction) = 0;
  virtual int32 Find(int32 fAction) = 0;  // the component class of the first pair, or 0
  virtual void Clear() = 0;
};

class IQuorvellPanelUIDList : public IPMUnknown {
public:
  virtual void Set(int32 fIndex, int32 fResID, int32 fFlags) = 0;
  virtual int16 Get(int32 fIndex, int32* fResID, int32* fFlags) = 0;
  virtual int32 FindIndex(int32 fResID) = 0;
  virtual int32 FirstFreeIndex() = 0;
};

// Three values a panel view keeps with the workspace; nothing else reads or sets them.
class IPanelInfo : public IPMUnknown {
public:
  virtual int32 GetValue1() = 0;
  virtual int32 GetValue2() = 0;
  virtual int32 GetValue3() = 0;
  virtual void MarkChanged() = 0;
};

class IPluginCommunicate : public IPMUnknown {
public:
  virtual IOS_Application* GetMain(int32 fIndex) = 0;
};
