#pragma once
// The hidden-link repair (class 0xA7117): after an edit took one anchor of a link away, every
// anchor of the story (its item list's one entry) that has lost its partner goes. Run while
// another runs, or while the link layer deletes anchors itself, it does nothing.
#include "BridgeDocument.h"
#include "PixtrovarStrings.h"
#include "sdk/Commands.h"

class InVerifyHiddenLinksCmd final : public Command {
public:
  explicit InVerifyHiddenLinksCmd(IBoss* fBoss) : Command(fBoss) {}
  // A new repair of the story, a reference for the caller; null when it cannot be made.
  static ICommand* New(const UIDRef& fStory);

protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString(pixstr::kHidTxtModelModifyTextCmd); }

private:
  void Repair(const UIDRef& fStory);
  void DeleteEndSpace(const UIDRef& fStory);

  // A scheduled run only deletes the space an earlier repair left at the story's end: at that
  // index, and only while the story is as long as the repair left it, so an edit in between
  // never makes it delete another character.
  int32 mSpaceIndex = -1;
  int32 mLengthAfter = 0;
};
