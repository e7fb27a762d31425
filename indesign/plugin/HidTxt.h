#pragma once
// Hidden text's objects (what hidden text is: HiddenText.h): the model, its owned item, its
// memento, the anchor adornment, the commands, the command builder and facade, and the
// workspace's door through which the host adapter reaches them. Every change runs as a command,
// so it is undone and redone with the story. Its thread is never laid out (HidTxtThread.h).
#include <memory>

#include "BridgeDocument.h"
#include "HiddenText.h"
#include "PixtrovarStrings.h"
#include "sdk/Commands.h"
#include "sdk/IPMStream.h"
#include "sdk/Session.h"
#include "sdk/text/Adornments.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/Text.h"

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

// 0x282 on the hidden-text object: its delete command, a memento for the program's edits, and
// the anchor adornment on the runs it stands in.
class HidTxtOwnedItem : public COwnedItem {
public:
  explicit HidTxtOwnedItem(IBoss* fBoss) : COwnedItem(fBoss) {}
  ICommand* QueryDeleteCommand() override;
  ITextModelMemento* QueryMemento() override;
  void AddAdornments(WaxRun& fRun) override;
};

// The memento of one hidden-text object (class 0xA7112): takes the object's text out of its
// story when the anchor goes, keeps a copy for pastes, and puts the text into the copy each
// paste makes. A memento that holds a copy serves every paste of its text: each paste copies
// the copied object anew and is bound to that paste's copy until the next. The saved text has a
// shared owner: copies of a memento share it and the last one frees it.
class HidTxtMemento : public CPMUnknown<ITextModelMemento> {
public:
  explicit HidTxtMemento(IBoss* fBoss) : CPMUnknown<ITextModelMemento>(fBoss) {}
  void GetObjectUID(UID& fObject) override { fObject = GetObjectRef().mUID; }
  int32 DeleteObjectText(IDataBase* fDoc, UID fStory, int32 fStart, int32 fLength, int32 fReserved,
                         K2Vector<ICommand*>& fCommands) override;
  int32 DetachObjectText(IDataBase*, UID, int32, int32) override { return DetachText(1); }
  int32 CopyObjectText(IDataBase* fDoc) override;
  int32 CutObjectText(IDataBase* fDoc, UID fStory, int32 fStart, int32 fLength, int32 fReserved,
                      K2Vector<ICommand*>& fCommands) override;
  int32 TransferToPasteTarget(PasteContext* fContext) override;
  int32 RestoreObjectText() override;
  int32 Reserved8() override { return 1; }

  void SetObjectRef(const UIDRef& fObject);
  UIDRef GetObjectRef() const;
  int16 HoldsCopy() const { return mHoldsCopy; }
  const PasteData* SavedText() const { return mSaved.get(); }

private:
  // Takes the object out of its story's text: its thread kept as saved text (fKeep 1) or deleted.
  int32 DetachText(int16 fKeep);
  ICommand* MakeDeleteCommand() const;
  // A copy of the object in the target story's document (the copy command); kInvalidUID when it fails.
  UID CopyObject(const UIDRef& fSource, const UIDRef& fTargetStory) const;
  bool SaveThread(IHidTxtModel* fObject);  // the whole thread, its return included

  int16 mHoldsCopy = 0;
  UIDRef mCopied;  // the object the copy took, which every paste copies
  std::shared_ptr<PasteData> mSaved;
};

// Draws a triangle at each anchor of a drawn line while markers are shown: up for a begin
// anchor, down for an end anchor, strong colours for the frames' link key, muted ones else.
class HidTxtAnchorTextAdornment : public CPMUnknown<ITextAdornment> {
public:
  explicit HidTxtAnchorTextAdornment(IBoss* fBoss) : CPMUnknown<ITextAdornment>(fBoss) {}
  int32_t GetDrawPriority() override;
  void Draw(IGraphicsPort& fPort, const WaxLine& fLine, const WaxRun& fRun) override;
};

// The adornment's draw priority as the program takes it: 16.16 fixed point, clamped, half up.
int32_t FixedPriority(double fValue);
constexpr double kAnchorAdornmentPriority = -16384.5;

// The commands. Their data is set on the implementation before they are processed.
class HidTxtModelCreateCmd final : public Command {
public:
  explicit HidTxtModelCreateCmd(IBoss* fBoss) : Command(fBoss) {}
  void SetPosition(int32 fPosition) { mPosition = fPosition; }

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString(pixstr::kHidTxtModelCreateCmd); }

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
  PMString* CreateName() override { return new PMString(pixstr::kHidTxtModelModifyTextCmd); }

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
  PMString* CreateName() override { return new PMString(pixstr::kHidTxtModelDeleteCmd); }

private:
  UIDRef mObject;
};

// Copies its item, a hidden-text object, into the document of the story its target data names;
// the copy (out of any story, its text to come from a memento) is the item list after.
class HidTxtModelCopyCmd final : public Command {
public:
  explicit HidTxtModelCopyCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override;
  PMString* CreateName() override { return new PMString(pixstr::kHidTxtModelCopyCmd); }
};

// The two plain classes through which the rest of the plug-in works with hidden text at one index
// of a story: HidTxtCommands builds and processes the commands, HidTxtFacade answers and changes
// what stands at its index, each change one command sequence.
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

// The adapter's door to the two classes above, handed to it while the plug-in is loaded.
class HidTxtDoor : public IHiddenText {
public:
  IHidTxtModel* QueryHiddenTextModel(const UIDRef& fStory, int32 fIndex) override;
  int32 ModifyObjectText(IHidTxtModel* fObject, const PMString& fText) override;
  int32 DeleteAnchor(IHidTxtModel* fObject) override;
  int16 HasHiddenText(const UIDRef& fStory, int32 fIndex) override;
  int16 CanCreateHiddenText(const UIDRef& fStory, int32 fIndex) override;
  int16 CanDeleteHiddenText(const UIDRef& fStory, int32 fIndex) override;
  int32 CreateHiddenText(const UIDRef& fStory, int32 fIndex, const PMString& fText) override;
  int32 DeleteHiddenText(const UIDRef& fStory, int32 fIndex) override;
};
