// The text frame's hidden-link markers: "ZORB3_B(A,B,C)" text "ZORB_E" becomes a hidden link
// whose text the module supplies, and stray anchor characters go.
#include <string>

#include "BridgeCommands.h"
#include "CInHiddenLink.h"
#include "CInTextBox.h"
#include "CIndesignMain.h"
#include "CTaggedText.h"
#include "HiddenTextAccess.h"
#include "IUNI_ModuleHooks.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"

namespace {

constexpr int32 kClosingMarkerLength = 6;  // "ZORB_E"

std::string SystemText(const std::wstring& fText) { return PMString(fText).GetCString(); }

}  // namespace

CString* CInTextBox::LinkTextString() {
  if (!mLinkText) mLinkText = ModuleNew<CString>(kObjString);
  if (mLinkText) mLinkText->Clear();
  return mLinkText;
}

// The module fills the link's text when it knows the link's kind (A); otherwise (also when no
// module hooks object exists, as in the shipped system) the kind is reported to the module if
// there is one, and the marker's own text stays, as plain text in UTF-8 so that every character
// of it survives.
int16 CInTextBox::ApplyLinkText(IOS_HiddenLink* fLink, const TaggedTextMarker& fMarker, int32 fPosition) {
  CIndesignMain* main = CIndesignMain::Instance();
  IUNI_ModuleHooks* hooks = main ? main->GetModuleHooks() : nullptr;
  if (!fLink || fLink->FindLink(fPosition) != 1) return -1;
  std::string kind = SystemText(fMarker.mParam1);
  if (!hooks || hooks->HandlesLinkKind(kind.c_str()) != 1) {
    if (hooks) hooks->ReportLinkKind(kind.c_str());
    return fLink->SetLinkText(PMString(fMarker.mLinkedText).GetUTF8().c_str(), kTextPlain | kTextUTF8) != 0 ? 0 : -1;
  }
  CString* text = LinkTextString();
  if (!text) return -1;
  int32 mode = kTextPlain;  // what a module that names no mode gets
  std::string b = SystemText(fMarker.mParam2), c = SystemText(fMarker.mParam3);
  if (hooks->GetLinkText(1, kind.c_str(), b.c_str(), c.c_str(), text, &mode) != 0) return -1;
  return fLink->SetLinkText(text->Get() ? text->Get() : "", mode) != 0 ? 0 : -1;
}

// One marker (positions offset by fOffset) becomes a link of the key. With fDropMarkers the
// marker's keywords are deleted around the link's text first; otherwise the link covers the
// whole marker and the module's text replaces all of it. Each marker is one step: a marker
// that cannot be converted stays as it was.
int16 CInTextBox::ConvertLinkMarker(const TaggedTextMarker& fMarker, int32 fOffset, int32 fKey, bool fDropMarkers) {
  CInHiddenLink link;
  if (link.AttachStory(static_cast<int32>(mFrame.mUID), fKey, fKey, 0, 0) != 0) return -1;
  std::string data = HiddenAnchorList::FormatLinkData(fMarker.mParam1, fMarker.mParam2, fMarker.mParam3).GetCString();
  int32 start = fOffset + fMarker.mMarkerStart, end = fOffset + fMarker.mMarkerEnd;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, "Hidden Link");
  if (fDropMarkers) {
    int32 opening = fMarker.mTextStart - fMarker.mMarkerStart;
    end -= opening;
    // Behind the new begin anchor the closing keyword ends one character later.
    if (DeleteRange(start, opening) != 0 || link.CreateLinkForMarkers(data.c_str(), start, end) != 1 ||
        DeleteRange(end - kClosingMarkerLength + 1, kClosingMarkerLength) != 0)
      return -1;
  } else if (link.CreateLinkForMarkers(data.c_str(), start, end) != 1) {
    return -1;
  }
  if (ApplyLinkText(&link, fMarker, start) != 0) return -1;
  sequence.SetCode(kSuccess);
  return 0;
}

int16 CInTextBox::ConvertLinkMarkerList(const std::vector<TaggedTextMarker>& fMarkers, int32 fOffset, int32 fKey, bool fDropMarkers) {
  // From the last to the first, so that the earlier markers keep their places.
  for (auto it = fMarkers.rbegin(); it != fMarkers.rend(); ++it)
    if (ConvertLinkMarker(*it, fOffset, fKey, fDropMarkers) != 0) return -1;
  return 0;
}

int16 CInTextBox::ConvertLinkMarkers() {
  if (!mStory.IsValid()) return 0;
  CTaggedText tagged;
  return ConvertLinkMarkerList(tagged.ParseLinkMarkers(GetStoryText().Text()), 0, kLinkKeyFrames, true) == 0 ? 1 : 0;
}

int16 CInTextBox::ConvertLinkMarkersInRange(int32 fStart, int32 fLength) {
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (!model || fStart < 0 || fLength < 0) return -1;
  CTaggedText tagged;
  const std::vector<TaggedTextMarker>& markers = tagged.ParseLinkMarkers(model->GetText(fStart, fLength).Text());
  return markers.empty() ? 0 : ConvertLinkMarkerList(markers, fStart, kLinkKeyFrames, false);
}

// Index 0 is not examined: a mark there is the text's byte-order mark, not a stray one.
int16 CInTextBox::RemoveStrayMarks() {
  if (!mStory.IsValid()) return -1;
  std::wstring text = GetStoryText().Text();
  // Without the plug-in's hidden text no anchor could be told from a stray one.
  IHiddenText* hidden = HiddenTextDoor();
  if (!hidden) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mStory.mDataBase, "Remove Stray Marks");
  for (size_t i = text.size(); i-- > 1;) {
    int32 index = static_cast<int32>(i);
    if (text[i] != kAnchorCharacter || hidden->HasHiddenText(mStory, index)) continue;
    if (int16 deleted = DeleteRange(index, 1)) return deleted;
  }
  sequence.SetCode(kSuccess);
  return 0;
}
