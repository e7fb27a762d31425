#pragma once
// Hidden text as the host adapter sees it: a plug-in object (class 0xA7111) anchored at one
// U+FEFF character of a story, whose text is a thread of the story keyed by the object itself
// (key 0) and ended by one return; the hidden text is the thread without that return. Its model
// interface and the calls that create, read, change and delete it, each change one command
// (the ids are the plug-in's, PluginIDs.h); the plug-in implements them (HidTxt.h).
#include "PluginIDs.h"
#include "sdk/IPMUnknown.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

constexpr wchar_t kAnchorCharacter = 0xFEFF;
constexpr int32 kHidTxtThreadKey = 0;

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

// Builds and processes the commands, and finds the object at an index of a story.
class HidTxtCommands {
public:
  virtual ~HidTxtCommands() {}
  // The new object anchored at the index (a reference for the caller), or null.
  virtual IHidTxtModel* CreateHiddenTextModel(const UIDRef& fStory, int32& fIndex);
  virtual IHidTxtModel* QueryHiddenTextModel(const UIDRef& fStory, int32& fIndex);
  virtual int32 ModifyHiddenText(IHidTxtModel* fObject, const PMString& fText);
  // This program's further threads carry no styles: a hidden text has the root styles as it is.
  virtual int32 ApplyRootStyles(IHidTxtModel* fObject, int32 fReserved);
  // Deletes the anchor character; the object's memento takes its text and the object with it.
  virtual int32 DeleteAnchor(IHidTxtModel* fObject);
};

// Hidden text at one index of one story; each change is one command sequence.
class HidTxtFacade {
public:
  HidTxtFacade(const UIDRef& fStory, int32& fIndex);
  virtual ~HidTxtFacade() {}
  virtual int16 CanCreateHiddenText();
  virtual int32 CreateHiddenText(const PMString& fText);
  virtual int16 HasHiddenText();
  virtual int32 GetHiddenText(PMString& fText);
  virtual int16 CanModifyHiddenText() { return IsHiddenTextEditable(); }
  virtual int32 ModifyHiddenText(const PMString& fText);
  virtual int16 CanDeleteHiddenText() { return IsHiddenTextEditable(); }
  virtual int32 DeleteHiddenText();
  virtual int16 IsHiddenTextEditable();
  virtual int16 IsStoryLocked();

private:
  UIDRef mStory;
  int32 mIndex;
  UIDRef mObject;
};

// The hidden text of an object: its thread without the final return; false without a thread.
bool ReadHiddenText(IHidTxtModel* fObject, PMString& fText);
// The hidden texts of the story's objects in [fStart, fEnd), by index, in one walk of the story
// (a lookup per index would walk it again); none when the story is not one.
void ReadHiddenTexts(const UIDRef& fStory, int32 fStart, int32 fEnd, StoryObjectUtils::ThreadTexts& fOut);
