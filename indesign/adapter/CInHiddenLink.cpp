/*
 * Finds, reads, changes, creates and deletes links, each a pair of hidden anchors around a range
 * of story text. AttachStory has to come first, as it sets the story and key the other calls work
 * on. ScanLinks with NextLink, or FindLink, then picks the current link, which the reading and
 * changing calls need. Anchors take up one index each in the story, so every insertion or deletion
 * moves what follows; the order of the edits below depends on that.
 */
#include "CInHiddenLink.h"

#include <cstring>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "CInTextBox.h"
#include "HiddenTextAccess.h"
#include "PixtrovarStrings.h"
#include "sdk/doc/Document.h"
#include "sdk/text/StoryObjects.h"

namespace {

constexpr uint32 kKindBits = 0x60;  // of the key's most significant byte

std::string SystemText(const PMString& fText) { return fText.GetCString(); }

// Counts the link-text settings in progress into the text frames' nesting depth.
class LinkTextScope {
public:
  // The destructor lowers the depth on each way out of SetLinkText, so a depth of 1 there marks
  // the outermost call.
  LinkTextScope() { ++CInTextBox::NestingDepth(); }
  ~LinkTextScope() { --CInTextBox::NestingDepth(); }
  LinkTextScope(const LinkTextScope&) = delete;
  LinkTextScope& operator=(const LinkTextScope&) = delete;
};

}  // namespace

// A key of 0x20000001 has the top byte 0x20, which meets the mask 0x60, and is refused; 0x1F000001
// passes. On failure the former story and link stay as they were.
int16 CInHiddenLink::AttachStory(int32 fFrame, int32 fKey, int32, int32 fStart, int32 fEnd) {
  IDataBase* doc = FrontDocumentDataBase();
  // The kind bits of an anchor text share the key's top byte: such a key could not be read back.
  if (!doc || (static_cast<uint32>(fKey) >> 24 & kKindBits)) return -1;
  UID story = StoryRefOfFrame(UIDRef{doc, static_cast<UID>(fFrame)}).mUID;
  if (story == kInvalidUID) return -1;
  mStory = {doc, story};
  mFrame = fFrame;
  mKey = fKey;
  mStart = fStart;
  mEnd0 = fEnd;
  ClearLink();
  return 0;
}

// Takes a snapshot of the anchors and starts at its last record. NextLink walks towards the
// story's start, so edits to a link found do not move the ones still to come.
void CInHiddenLink::ScanLinks() {
  mAnchors.Collect(mStory, mKey, 0, -1);
  mIteration = static_cast<int32>(mAnchors.Records().size()) - 1;
}

int16 CInHiddenLink::NextLink() {
  ClearLink();
  const std::vector<HiddenAnchor>& records = mAnchors.Records();
  while (mIteration >= 0 && mIteration < static_cast<int32>(records.size())) {
    const HiddenAnchor& end = records[static_cast<size_t>(mIteration--)];
    if (end.mKind != kLinkKindEnd) continue;
    // An end anchor whose nearest earlier record is not a begin has no pair here and is passed
    // over.
    if (const HiddenAnchor* begin = mAnchors.FindLastBefore(end.mKey, end.mIndex - 1)) {
      mBegin = *begin;
      mEnd = end;
      mHasLink = true;
      return 1;
    }
  }
  return 0;
}

// With anchors at 5 and 10, the indexes 5 to 10 find the link. At 5 the begin anchor itself is
// stepped over to reach the end; at 4 the first record is a begin further on, so there is no link;
// at 11 nothing is left.
int16 CInHiddenLink::FindLink(int32 fIndex) {
  ClearLink();
  HiddenAnchorList after, before;
  after.Collect(mStory, mKey, std::max(0, fIndex), -1);
  std::vector<HiddenAnchor> found = after.Records();
  size_t e = 0;
  if (found.empty()) return 0;
  if (found[0].mKind == kLinkKindBegin && found[0].mIndex == fIndex) ++e;
  if (e >= found.size() || found[e].mKind != kLinkKindEnd) return 0;
  // The upper bound is exclusive, so the last record collected is the one just before the end
  // anchor.
  before.Collect(mStory, mKey, 0, found[e].mIndex);
  if (before.Records().empty() || before.Records().back().mKind != kLinkKindBegin) return 0;
  mBegin = before.Records().back();
  mEnd = found[e];
  mHasLink = true;
  mStart = mBegin.mIndex;
  mEnd0 = mEnd.mIndex;
  return 1;
}

int16 CInHiddenLink::SetLinkData(const char* fData) {
  if (!mHasLink || !fData) return 0;
  IHiddenText* hidden = HiddenTextDoor();
  InterfacePtr<IHidTxtModel> begin(hidden ? hidden->QueryHiddenTextModel(mStory, mBegin.mIndex) : nullptr);
  PMString text;
  HiddenAnchorList::FormatAnchorText(PMString(fData), kLinkKindBegin, mBegin.mKey, text);
  if (!begin || hidden->ModifyObjectText(begin, text) != 0) return 0;
  // The copy held here changes only once the story's anchor has changed.
  mBegin.mData = PMString(fData);
  return 1;
}

int16 CInHiddenLink::GetLinkData(char* fBuffer, uint32 fSize) {
  if (!mHasLink || !fBuffer) return 0;
  std::string data = SystemText(mBegin.mData);
  // The size must include the closing zero: 5 bytes of data need 6. A smaller buffer is left
  // untouched.
  if (data.size() + 1 > fSize) return 0;
  memcpy(fBuffer, data.c_str(), data.size() + 1);
  return 1;
}

int16 CInHiddenLink::GetPlainLinkText(PMString& fText) {
  fText.Clear();
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(mStory, hosttextiid::kTextModel));
  if (!mHasLink || !model) return 0;
  // Begin 5 and end 10 give 4 characters from index 6.
  fText = model->GetText(mBegin.mIndex + 1, mEnd.mIndex - mBegin.mIndex - 1);
  return 1;
}

// Counts bytes in the system code page without the closing zero, so a buffer for GetLinkedText
// needs one more, and a UTF-8 text may need a different size.
int32 CInHiddenLink::GetLinkTextLength() {
  PMString text;
  return GetPlainLinkText(text) ? static_cast<int32>(SystemText(text).size()) : 0;
}

// The text between the anchors is replaced in one step: a failed import or edit leaves the old
// text. Tagged text may hold link markers (nested links) and box markers (inline frames). The
// outermost call flows the story on; the answer is the text's, whatever the flow gives: 1 done,
// 0 failed, where the edits and the import it runs answer 0 or a failure code.
int16 CInHiddenLink::SetLinkText(const char* fText, int32 fFlags) {
  if (!mHasLink || !fText) return 0;
  LinkTextScope depth;
  PMString text = TextToHostString(fText, fFlags);
  bool tagged = !text.IsEmpty() && (fFlags & kTextTagged);
  int32 start = mBegin.mIndex + 1, count = mEnd.mIndex - start;
  // The end anchor is remembered as an object, because its index moves with the new text; it is
  // looked up again after the edit.
  UID endAnchor = StoryObjectUtils::ItemAt(mStory.mDataBase, mStory.mUID, pixclass::kHidTxt, mEnd.mIndex);
  // Tagged text first empties the range and is then imported into it. Text with neither the plain
  // nor the tagged flag only empties the range.
  PMString plain = tagged || (!text.IsEmpty() && !(fFlags & kTextPlain)) ? PMString() : text;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtModifyHiddenText);
  bool done = true;
  if (count > 0 || !plain.IsEmpty())
    done = (count == 0 ? TextUtils::InsertText(mStory.mDataBase, mStory.mUID, start, plain)
                       : TextUtils::ReplaceText(mStory.mDataBase, mStory.mUID, start, count, plain)) == kSuccess;
  if (done && tagged) done = ImportLinkText(text, start, fFlags, endAnchor) == 0;
  sequence.SetCode(done ? kSuccess : kFailure);
  sequence.End();
  if (!done) return 0;
  mBegin.mIndex = start - 1;
  mEnd.mIndex = StoryObjectUtils::IndexOf(mStory.mDataBase, endAnchor);
  if (CInTextBox::NestingDepth() == 1) FlowStory();
  return 1;
}

// Plain text, or the tagged export of the text strictly between the anchors.
int16 CInHiddenLink::GetLinkedText(char* fBuffer, uint32 fSize, int32 fFlags) {
  if (!mHasLink || !fBuffer || !(fFlags & (kTextPlain | kTextTagged))) return 0;
  PMString text;
  // With both flags set, the plain text must be readable too, but the tagged text replaces it.
  if ((fFlags & kTextPlain) && !GetPlainLinkText(text)) return 0;
  if (fFlags & kTextTagged) {
    std::wstring tagged;
    if (ExportLinkText(tagged, fFlags) != 0) return 0;
    text = PMString(tagged);
  }
  std::string bytes = (fFlags & kTextUTF8) ? text.GetUTF8() : SystemText(text);
  if (bytes.size() + 1 > fSize) return 0;
  memcpy(fBuffer, bytes.c_str(), bytes.size() + 1);
  return 1;
}

int16 CInHiddenLink::CreateLink(const char* fData, int32 fStart, int32 fEnd) {
  if (!mStory.IsValid() || !fData || fStart < 0 || fEnd < fStart) return 0;
  // With the exclusive end, the last character of the range is tested instead of the index after
  // it, so a link that starts right at fEnd is no obstacle.
  if (FindLink(fStart) || FindLink(mExclusiveEnd ? fEnd - 1 : fEnd)) return ClearLink(), 0;
  HiddenAnchorList inside;
  // Catches links lying wholly inside the range, which the tests at its two ends miss.
  inside.Collect(mStory, mKey, fStart, fEnd);
  if (!inside.Records().empty()) return 0;
  PMString beginText, endText;
  HiddenAnchorList::FormatAnchorText(PMString(fData), kLinkKindBegin, mKey, beginText);
  HiddenAnchorList::FormatAnchorText(PMString(), kLinkKindEnd, mKey, endText);
  IHiddenText* hidden = HiddenTextDoor();
  if (!hidden || !hidden->CanCreateHiddenText(mStory, fStart)) return 0;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtCreateHiddenText);
  int32 result = hidden->CreateHiddenText(mStory, fStart, beginText);
  // The begin anchor has moved the text by one. For a range of 5 to 9 the anchors stand at 5 and
  // 10, around the text now at 6 to 9. The new link is not made current; FindLink has to select
  // it.
  if (result == 0) result = hidden->CreateHiddenText(mStory, fEnd + 1, endText);
  sequence.SetCode(result);
  return result == 0 ? 1 : 0;
}

int16 CInHiddenLink::CreateLinkForMarkers(const char* fData, int32 fStart, int32 fEnd) {
  mExclusiveEnd = 1;
  int16 made = CreateLink(fData, fStart, fEnd);
  // Reset so that a later plain CreateLink tests its end index again.
  mExclusiveEnd = 0;
  return made;
}

int16 CInHiddenLink::DeleteLink() {
  if (!mHasLink) return 0;
  int32 endIndex = mEnd.mIndex, beginIndex = mBegin.mIndex;
  IHiddenText* hidden = HiddenTextDoor();
  if (!hidden || !hidden->CanDeleteHiddenText(mStory, endIndex)) return ClearLink(), 0;
  gLinkVerificationSuspended = 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, pixstr::kHidTxtDeleteHiddenText);
  // The end goes first: removing the begin would move the end's index down by one.
  int32 result = hidden->DeleteHiddenText(mStory, endIndex);
  if (result == 0) result = hidden->DeleteHiddenText(mStory, beginIndex);
  sequence.SetCode(result);
  // Ended by hand, so that the sequence closes while verification is still suspended.
  sequence.End();
  gLinkVerificationSuspended = 0;
  ClearLink();
  return result == 0 ? 1 : 0;
}
