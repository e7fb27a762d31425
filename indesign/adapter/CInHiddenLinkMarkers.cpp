// Hidden links and their text form: link data from marker parameters, links written back as
// markers, and the markers inside a link's imported text made nested links.
#include <vector>

#include "BridgeCommands.h"
#include "CInHiddenLink.h"
#include "CInTextBox.h"
#include "CTaggedText.h"
#include "PixtrovarStrings.h"
#include "sdk/text/StoryObjects.h"

// Each link becomes its marker text in place, the last first, so the links still to come keep
// their indexes. A link is only deleted once its marker text is in, in the same step.
int16 CInHiddenLink::LinksToMarkers(int32 fFrame) {
  if (AttachStory(fFrame, kLinkKeyFrames, kLinkKeyFrames, -1, -1) != 0) return -1;
  ScanLinks();
  int16 result = 0;
  while (NextLink() == 1) {
    PMString text;
    std::wstring marker;
    if (!GetPlainLinkText(text) || !HiddenAnchorList::FormatMarkerText(mBegin.mData, text, marker)) continue;
    HiddenAnchor begin = mBegin, end = mEnd;
    CommandSequenceGuard sequence(kFailure);
    sequence.Begin(mStory.mDataBase, pixstr::kHidTxtDeleteHiddenText);
    bool done = SetLinkText(PMString(marker).GetUTF8().c_str(), kTextPlain | kTextUTF8) == 1;
    if (done) {
      // The text just set moved the end anchor: delete the pair as it stands now.
      mBegin = begin;
      mEnd = end;
      mEnd.mIndex = begin.mIndex + 1 + static_cast<int32>(marker.size());
      mHasLink = true;
      done = DeleteLink() == 1;
    }
    sequence.SetCode(done ? kSuccess : kFailure);
    if (!done) result = -1;
  }
  return result;
}

// Tagged text imported at the index, then its link markers made nested links and its box
// markers inline frames, up to the end anchor (the object fEndAnchor) as it stands then.
int16 CInHiddenLink::ImportLinkText(const PMString& fText, int32 fAt, int32 fFlags, UID fEndAnchor) {
  std::wstring markup = fText.Text();
  UIDRef frame{mStory.mDataBase, static_cast<UID>(mFrame)};
  if (CTaggedText().ImportIntoFrameStory(frame, markup, fAt, true, (fFlags & kTextUTF8) != 0) != 0 || ImportLinkMarkers(fAt) != 0)
    return -1;
  CInTextBox box;
  int32 end = StoryObjectUtils::IndexOf(mStory.mDataBase, fEndAnchor);
  return end < fAt || box.AttachBox(mFrame) != 0 ? -1 : box.ConvertBoxMarkers(fAt, end);
}

// The text strictly between the anchors as tagged text.
int16 CInHiddenLink::ExportLinkText(std::wstring& fText, int32 fFlags) {
  UIDRef frame{mStory.mDataBase, static_cast<UID>(mFrame)};
  return CTaggedText().ExportRange(frame, fText, mBegin.mIndex + 1, mEnd.mIndex - mBegin.mIndex - 2, (fFlags & kTextUTF8) != 0) == 0 ? 0 : -1;
}

int16 CInHiddenLink::FlowStory() {
  CInTextBox box;
  return box.AttachBox(mFrame) == 0 ? box.AutoFlowText() : -1;
}

int16 CInHiddenLink::ImportLinkMarkers(int32 fIndex) {
  PMString text;
  if (FindLink(fIndex) != 1 || GetPlainLinkText(text) != 1) return -1;
  CTaggedText tagged;
  const std::vector<TaggedTextMarker>& markers = tagged.ParseLinkMarkers(text.Text());
  if (markers.empty()) return 0;
  CInTextBox box;
  if (box.AttachBox(mFrame) != 0) return -1;
  return box.ConvertLinkMarkerList(markers, mBegin.mIndex + 1, kLinkKeyNested, true);
}
