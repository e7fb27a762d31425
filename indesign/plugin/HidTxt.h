#pragma once
// Hidden text: a plug-in object (class 0xA7111) anchored at one U+FEFF character of a story, whose
// text is a thread of the story keyed by the object itself (key 0) and ended by one return; the
// hidden text is the thread without that return. The thread takes no room in the layout: the
// program composes only a story's primary thread. Every change runs as a command, so it is undone
// and redone with the story.
#include "BridgeHelpers.h"
#include "sdk/Commands.h"
#include "sdk/IPMStream.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

namespace pixclass {
constexpr ClassID kHidTxt(0xA7111);
constexpr ClassID kHidTxtCreateCmd(0xA7113);
constexpr ClassID kHidTxtModifyTextCmd(0xA7114);
constexpr ClassID kHidTxtDeleteCmd(0xA7115);
}  // namespace pixclass

namespace pixiid {
constexpr PMIID kHidTxtModel(0xA7108);
}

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

class HidTxtModel : public CPMUnknown<IHidTxtModel> {
public:
  explicit HidTxtModel(IBoss* fBoss) : CPMUnknown<IHidTxtModel>(fBoss) {}
  ITextModel* QueryTextModel() override;
  int16 GetAnchorRange(int32& fStart, int32& fLength) override;
  int16 GetThreadRange(int32& fStart, int32& fSpan) override;
  int32 AttachToStory(UID fStory, int32& fPosition) override;
  int32 DetachFromStory() override;
  int16 GetInStory() override { return mInStory; }
  void SetInStory(int16 fFlag) override;
  void ReadWrite(IPMStream* fStream, ImplementationID fImpl);

private:
  UID Story() const { return StoryObjectUtils::StoryOf(GetDataBase(), fBoss->GetUID()); }
  int16 mInStory = 0;
};

// 0x26C on the hidden-text object: where its one thread lies.
class ITextStoryThreadDict : public IPMUnknown {
public:
  // The anchor's range (index, index + 1); (0, 0) and *fValid 0 when the object is not anchored.
  virtual void GetAnchorTextRange(int32& fStart, int32& fEnd, bool16* fValid) = 0;
  // In the story: its thread's range; out of it: the empty range where its thread goes.
  virtual void GetTextRange(int32& fStart, int32& fEnd) = 0;
};

class HidTxtStoryThreadDict : public CPMUnknown<ITextStoryThreadDict> {
public:
  explicit HidTxtStoryThreadDict(IBoss* fBoss) : CPMUnknown<ITextStoryThreadDict>(fBoss) {}
  void GetAnchorTextRange(int32& fStart, int32& fEnd, bool16* fValid) override;
  void GetTextRange(int32& fStart, int32& fEnd) override;
};

// The object's thread, owned item and empty parcel lists: the program composes only a story's
// primary thread and calls no owned item, so these parts answer no operations yet.
class HidTxtPart : public CPMUnknown<IPMUnknown> {
public:
  explicit HidTxtPart(IBoss* fBoss) : CPMUnknown<IPMUnknown>(fBoss) {}
};

// The commands. Their data is set on the implementation before they are processed.
class HidTxtModelCreateCmd final : public Command {
public:
  explicit HidTxtModelCreateCmd(IBoss* fBoss) : Command(fBoss) {}
  void SetPosition(int32 fPosition) { mPosition = fPosition; }

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("0xA7100kHidTxtModelCreateCmdStringKey"); }

private:
  int32 mPosition = -1;
  UIDRef mObject;
};

class HidTxtModelModifyTextCmd final : public Command {
public:
  explicit HidTxtModelModifyTextCmd(IBoss* fBoss) : Command(fBoss) {}
  void SetText(const PMString& fText) { mText = fText; }

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("0xA7100kHidTxtModelModifyTextCmdStringKey"); }

private:
  PMString mText;
  UIDRef mObject;
};

class HidTxtModelDeleteCmd final : public Command {
public:
  explicit HidTxtModelDeleteCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("0xA7100kHidTxtModelDeleteCmdStringKey"); }

private:
  UIDRef mObject;
};

// Builds and processes the commands, and finds the object at an index of a story.
class HidTxtCommands {
public:
  virtual ~HidTxtCommands() {}
  // The new object anchored at the index (a reference for the caller), or null.
  virtual IHidTxtModel* CreateHiddenTextModel(const UIDRef& fStory, int32& fIndex);
  virtual IHidTxtModel* QueryHiddenTextModel(const UIDRef& fStory, int32& fIndex);
  virtual int32 ModifyHiddenText(IHidTxtModel* fObject, const PMString& fText);
  // The story's paragraph style carries over into the hidden text in this program: nothing to apply.
  virtual int32 ApplyRootStyles(IHidTxtModel* fObject, int32 fReserved);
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
