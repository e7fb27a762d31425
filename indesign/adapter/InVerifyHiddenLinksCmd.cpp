#include "InVerifyHiddenLinksCmd.h"

#include "CInHiddenLink.h"
#include "HiddenTextAccess.h"
#include "sdk/text/Text.h"

namespace {

constexpr int32 kScheduledPriority = 1;

// The anchor character at the index goes with its object and thread; fWith takes its place
// when given. 0 or the failing edit's code.
int32 ReplaceAnchor(const UIDRef& fStory, int32 fIndex, const PMString& fWith) {
  IHiddenText* hidden = HiddenTextDoor();
  InterfacePtr<IHidTxtModel> object(hidden ? hidden->QueryHiddenTextModel(fStory, fIndex) : nullptr);
  if (!object) return 1;
  if (int32 e = hidden->DeleteAnchor(object)) return e;
  return fWith.IsEmpty() ? 0 : TextUtils::InsertText(fStory.mDataBase, fStory.mUID, fIndex, fWith);
}

int32 TotalLength(const UIDRef& fStory) {
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(fStory, hosttextiid::kTextModel));
  return model ? model->TotalLength() : -1;
}

}  // namespace

ICommand* InVerifyHiddenLinksCmd::New(const UIDRef& fStory) {
  ICommand* command = CmdUtils::CreateCommand(pixclass::kVerifyHiddenLinksCmd);
  if (!command) return nullptr;
  UIDList items(fStory.mDataBase);
  items.mUIDs.push_back(fStory.mUID);
  command->SetItemList(items);
  return command;
}

void InVerifyHiddenLinksCmd::Do() {
  const UIDList& items = GetItemList();
  UIDRef story = items.mUIDs.size() == 1 ? UIDRef{items.mDataBase, items.mUIDs[0]} : UIDRef();
  if (mSpaceIndex >= 0) {
    DeleteEndSpace(story);
    return;
  }
  if (gLinkVerificationSuspended) return;
  gLinkVerificationSuspended = 1;
  if (TotalLength(story) > 0) Repair(story);
  gLinkVerificationSuspended = 0;
}

// From the last anchor to the first, so the indexes still to come stay where they are.
void InVerifyHiddenLinksCmd::Repair(const UIDRef& fStory) {
  HiddenAnchorList anchors;
  anchors.Collect(fStory, -1, 0, -1);
  const std::vector<HiddenAnchor>& records = anchors.Records();
  ICommand* scheduled = nullptr;
  InVerifyHiddenLinksCmd* space = nullptr;  // the implementation of the scheduled command
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    int32 length = TotalLength(fStory), index = it->mIndex;
    if (anchors.HasPartner(*it) || index < 0 || index >= length || length <= 1) continue;
    if (gRepairAtStoryEnd && !scheduled) {
      // At the story's end the anchor gives way to a space, deleted once the edit is over.
      gRepairAtStoryEnd = 0;
      if (ReplaceAnchor(fStory, index, PMString(" ")) != 0 || !(scheduled = New(fStory))) continue;
      space = static_cast<InVerifyHiddenLinksCmd*>(scheduled);
      space->mSpaceIndex = index;
    } else if (ReplaceAnchor(fStory, index, PMString()) == 0 && space) {
      --space->mSpaceIndex;  // an anchor before the space went
    }
  }
  if (!scheduled) return;
  space->mLengthAfter = TotalLength(fStory);
  (void)CmdUtils::ScheduleCommand(scheduled, kScheduledPriority);  // a command made is always taken
  scheduled->Release();
}

void InVerifyHiddenLinksCmd::DeleteEndSpace(const UIDRef& fStory) {
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(fStory, hosttextiid::kTextModel));
  if (!model || model->TotalLength() != mLengthAfter || model->GetText(mSpaceIndex, 1).Text() != L" ") return;
  ErrorUtils::PMSetGlobalErrorCode(TextUtils::DeleteText(fStory.mDataBase, fStory.mUID, mSpaceIndex, 1));
}

void InVerifyHiddenLinksCmd::DoNotify() {
  ChangeUtils::Broadcast(GetItemList(), pixclass::kVerifyHiddenLinksCmd, pixiid::kHidTxtModel, this);
}
