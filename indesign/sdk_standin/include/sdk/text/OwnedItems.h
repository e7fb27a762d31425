#pragma once
// Owned items of stories that plug-ins define, and how text edits carry them. Before an edit
// removes the character of a registered plug-in object, the program asks the object's owned
// item (0x282) for a memento (0x296) and calls it: DeleteObjectText for a deletion, then it runs
// the commands the memento hands back after the text is gone; CutObjectText for the deleting
// half of a cut. Copying the character calls CopyObjectText on a memento the copied text then
// keeps. Pasting that text calls TransferToPasteTarget with a paste context, inserts the text,
// registers each copy the context maps at its pasted character (a character whose object was
// mapped to nothing is dropped) and calls RestoreObjectText. Undo puts the document back.
#include <map>
#include <memory>

#include "../Commands.h"
#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../PMString.h"
#include "Adornments.h"

class ITextModel;

// Where a paste goes, and which objects its copies became (old UID to new).
class PasteContext {
public:
  PasteContext(IDataBase* fTarget, UID fStory) : mTarget(fTarget), mStory(fStory) {}
  IDataBase* GetTargetDataBase() const { return mTarget; }
  UID GetTargetStory() const { return mStory; }
  void MapUID(UID fOld, UID fNew) { mMap[fOld] = fNew; }
  UID LookupUID(UID fOld) const {  // kInvalidUID when nothing was mapped
    auto it = mMap.find(fOld);
    return it == mMap.end() ? kInvalidUID : it->second;
  }

private:
  IDataBase* mTarget;
  UID mStory;
  std::map<UID, UID> mMap;
};

// Story text kept for a later paste: its characters and their paragraph styles, which are UIDs
// of the document it came from.
class PasteData {
public:
  PasteData(IDataBase* fFrom, const PMString& fText, const K2Vector<UID>& fStyles) : mFrom(fFrom), mText(fText), mStyles(fStyles) {}
  const PMString& GetText() const { return mText; }
  const K2Vector<UID>& GetStyles() const { return mStyles; }
  // The text goes with the paste: another document's styles do not carry over.
  [[nodiscard]] ErrorCode TransferTo(PasteContext* fContext) {
    if (!fContext || !fContext->GetTargetDataBase()) return kFailure;
    if (fContext->GetTargetDataBase() != mFrom) mStyles.assign(mStyles.size(), kInvalidUID);
    mFrom = fContext->GetTargetDataBase();
    return kSuccess;
  }

private:
  IDataBase* mFrom;
  PMString mText;
  K2Vector<UID> mStyles;
};

// 0x296: what a plug-in object does with its own data when the program edits its character.
class ITextModelMemento : public IPMUnknown {
public:
  virtual void GetObjectUID(UID& fObject) = 0;
  // The character at fStart (of fLength) is deleted; the commands are run after the text is gone.
  virtual int32_t DeleteObjectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fLength, int32_t fReserved,
                                 K2Vector<ICommand*>& fCommands) = 0;
  virtual int32_t DetachObjectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fLength) = 0;
  virtual int32_t CopyObjectText(IDataBase* fDoc) = 0;
  virtual int32_t CutObjectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fLength, int32_t fReserved,
                              K2Vector<ICommand*>& fCommands) = 0;
  virtual int32_t TransferToPasteTarget(PasteContext* fContext) = 0;
  virtual int32_t RestoreObjectText() = 0;
  virtual int32_t Reserved8() = 0;
};

// 0x282 on plug-in objects that stories own.
class IOwnedItem : public IPMUnknown {
public:
  virtual int32_t GetTextIndex() = 0;            // -1 when not registered in a story
  virtual ITextModel* QueryTextModel() = 0;    // its story's, a reference added; null when none
  virtual ICommand* QueryDeleteCommand() = 0;  // the command deleting the object, or null
  virtual ITextModelMemento* QueryMemento() = 0;  // a new memento, or null: the object goes with its character
  virtual int32_t GetAnchorLength() = 0;
  virtual void AddAdornments(WaxRun& fRun) = 0;  // for each line drawn that it stands in
};

// A copied plug-in object's memento, kept with the copied text for a paste.
struct HeldMemento {
  int32_t mOffset;     // its character in the copied text
  UID mObject;       // the object copied, in mFrom (which may have been closed since)
  IDataBase* mFrom;
  InterfacePtr<ITextModelMemento> mMemento;
  // The program's copy of the object as it was taken, kept while this is held, so the text
  // still pastes whole after its object or its document is gone.
  std::shared_ptr<const void> mTaken;
};
