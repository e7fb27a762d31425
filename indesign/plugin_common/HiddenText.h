#pragma once
// Hidden text as the host adapter sees it: a plug-in object (class 0xA7111) anchored at one
// U+FEFF character of a story, whose text is a thread of the story keyed by the object itself
// (key 0) and ended by one return; the hidden text is the thread without that return. Its model
// interface and the calls that create, change and delete it (the ids are the plug-in's,
// PluginIDs.h); the plug-in implements them (HidTxt.h).
#include "PluginIDs.h"
#include "sdk/IPMUnknown.h"
#include "sdk/PMString.h"
#include "sdk/text/Text.h"

constexpr wchar_t kAnchorCharacter = 0xFEFF;
constexpr int32 kHidTxtThreadKey = 0;

struct UIDRef;

// 0xA7108 on the hidden-text object.
class IHidTxtModel : public IPMUnknown {
public:
  virtual ITextModel* QueryTextModel() = 0;  // the anchor's story, a reference added; null when not anchored
  virtual int16 GetAnchorRange(int32& fStart, int32& fLength) = 0;  // 1 with (index, 1) when anchored
  virtual int16 GetThreadRange(int32& fStart, int32& fSpan) = 0;   // 1 when its story has its thread
  virtual int32 AttachToStory(UID fStory, int32& fPosition) = 0;   // 0 or the program's error
  virtual int32 DetachFromStory() = 0;  // 0; 1 without a story
  virtual int16 GetInStory() = 0;
  virtual void SetInStory(int16 fFlag) = 0;
};

// Hidden text at one index of one story, as the host adapter reaches it: the plug-in services
// implement it with their command builder and facade (HidTxt.h), whose commands are their own,
// and hand it to the adapter when the plug-in loads (HiddenTextAccess.h). Create and
// DeleteHiddenText each run one command sequence; ModifyObjectText and DeleteAnchor run one
// command inside the caller's.
class IHiddenText {
public:
  // The object anchored at the index, a reference for the caller; null when there is none.
  virtual IHidTxtModel* QueryHiddenTextModel(const UIDRef& fStory, int32 fIndex) = 0;
  virtual int32 ModifyObjectText(IHidTxtModel* fObject, const PMString& fText) = 0;  // 0 or the program's error
  virtual int32 DeleteAnchor(IHidTxtModel* fObject) = 0;  // the object goes with its anchor; 1 when not anchored
  virtual int16 HasHiddenText(const UIDRef& fStory, int32 fIndex) = 0;
  virtual int16 CanCreateHiddenText(const UIDRef& fStory, int32 fIndex) = 0;  // the story is not locked
  virtual int16 CanDeleteHiddenText(const UIDRef& fStory, int32 fIndex) = 0;  // there is some, not locked
  virtual int32 CreateHiddenText(const UIDRef& fStory, int32 fIndex, const PMString& fText) = 0;
  virtual int32 DeleteHiddenText(const UIDRef& fStory, int32 fIndex) = 0;
};
