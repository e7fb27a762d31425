#pragma once
// The plug-in's own interfaces on the host workspace: the saved action components, the panel
// list, and the door through which sibling plug-ins find this one's host object.
#include "IOS_Application.h"
#include "sdk/IPMUnknown.h"

class IPMStream;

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

// The plug-in's keyed byte records on a host object (page item, page, spread, document). Keys
// are plain 32-bit integers; records keep the order they were added in, a replaced one moves to
// the end. Changes to document objects go through the set-data command.
class IKVData : public IPMUnknown {
public:
  virtual void CopyFrom(IKVData* fOther) = 0;  // a deep copy of the other's records, not its flags
  virtual int32 HasKey(int32 fKey) = 0;
  // Replaces every record of the key; a negative length or null bytes with a length change nothing.
  virtual void SetData(int32 fKey, const uint8* fBytes, int32 fLength) = 0;
  // At most fBufferLength bytes of the key's first record; nothing for a null buffer or a length <= 0.
  virtual void GetData(int32 fKey, uint8* fBuffer, int32 fBufferLength) = 0;
  virtual int32 GetLength(int32 fKey) = 0;  // 0 when no record has the key
  virtual void RemoveKey(int32 fKey) = 0;
  virtual void MarkDirty() = 0;            // the owner is marked changed
  virtual uint16* GetFlagsPtr() = 0;
  virtual int32 GetCount() = 0;
  // Reads or writes the record list in its stream form: 1 done, 0 not persistent or a damaged
  // stream (read as an empty list).
  virtual int32 ReadWrite(IPMStream* fStream) = 0;
  virtual ~IKVData() {}
};
