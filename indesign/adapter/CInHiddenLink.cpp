#include "CInHiddenLink.h"

#include <cstdlib>
#include <cstring>

#include "../plugin/HidTxt.h"
#include "sdk/doc/Document.h"

int16 gLinkVerificationSuspended = 0;

namespace {

constexpr int32 kKindBits = 0x60;          // of the key's most significant byte
constexpr wchar_t kBeginBit = 0x40, kEndBit = 0x20;
constexpr size_t kNumberPrefixBytes = 19;


// The anchor record of the object at the index of the story; false when the object is no anchor.
bool ReadAnchor(const UIDRef& fStory, int32 fIndex, HiddenAnchor& fRecord) {
  HidTxtFacade facade(fStory, fIndex);
  PMString text;
  if (!facade.HasHiddenText() || facade.GetHiddenText(text) != 0) return false;
  fRecord.mIndex = fIndex;
  return HiddenAnchorList::ParseLinkData(text, fRecord.mData, fRecord.mKind, fRecord.mKey) != 0;
}

std::string SystemText(const PMString& fText) { return fText.GetCString(); }

}  // namespace

void HiddenAnchorList::Collect(const UIDRef& fStory, int32 fKeyFilter, int32 fStart, int32 fEnd) {
  Clear();
  if (!fStory.IsValid()) return;
  int32 end = fEnd < 0 ? INT32_MAX : fEnd;
  for (const auto& item : StoryObjectUtils::ItemsIn(fStory.mDataBase, fStory.mUID, pixclass::kHidTxt, fStart, end)) {
    HiddenAnchor record;
    if (ReadAnchor(fStory, item.first, record) && (fKeyFilter == -1 || record.mKey == fKeyFilter)) Append(record);
  }
}

const HiddenAnchor* HiddenAnchorList::FindLastBefore(int32 fKey, int32 fIndex) const {
  for (auto it = mRecords.rbegin(); it != mRecords.rend(); ++it)
    if (it->mKey == fKey && it->mIndex <= fIndex) return it->mKind == kLinkKindBegin ? &*it : nullptr;
  return nullptr;
}

const HiddenAnchor* HiddenAnchorList::FindFirstAfter(int32 fKey, int32 fIndex) const {
  for (const HiddenAnchor& r : mRecords)
    if (r.mKey == fKey && r.mIndex >= fIndex) return r.mKind == kLinkKindEnd ? &r : nullptr;
  return nullptr;
}

int16 HiddenAnchorList::ParseLinkData(const PMString& fText, PMString& fData, int16& fKind, int32& fKey) {
  const std::wstring& text = fText.Text();
  size_t colon = text.find(L':');
  std::wstring prefix = text.substr(0, colon);
  std::string narrow;
  for (size_t i = 0; i < prefix.size() && i < kNumberPrefixBytes; ++i) narrow.push_back(static_cast<char>(prefix[i] & 0xFF));
  int number = atoi(narrow.c_str());
  if (number != 0) {
    fKind = (number & 32) ? kLinkKindEnd : kLinkKindBegin;
    fKey = kLinkKeyFrames;
  } else if (prefix.size() >= 4) {
    fKind = (prefix[3] & kEndBit) ? kLinkKindEnd : kLinkKindBegin;
    uint32 key = 0;
    for (int i = 3; i >= 0; --i) key = key << 8 | (static_cast<uint32>(prefix[static_cast<size_t>(i)]) & 0xFF);
    fKey = static_cast<int32>(key & ~(static_cast<uint32>(kKindBits) << 24));
  } else {
    fKind = kLinkKindBegin;
    fKey = 0;  // no key in use is 0
  }
  fData = PMString(fKind == kLinkKindBegin ? (colon == std::wstring::npos ? text : text.substr(colon + 1)) : std::wstring());
  return 1;
}

void HiddenAnchorList::FormatAnchorText(const PMString& fData, int16 fKind, int32 fKey, PMString& fText) {
  uint32 key = static_cast<uint32>(fKey);
  std::wstring text;
  for (int i = 0; i < 3; ++i) text.push_back(static_cast<wchar_t>((key >> (8 * i)) & 0xFF));
  text.push_back(static_cast<wchar_t>((key >> 24) | (fKind == kLinkKindBegin ? kBeginBit : kEndBit)));
  if (fKind == kLinkKindBegin) text += L":" + fData.Text();
  fText = PMString(text);
}

int16 CInHiddenLink::AttachStory(int32 fFrame, int32 fKey, int32, int32 fStart, int32 fEnd) {
  IDataBase* doc = FrontDocumentDataBase();
  // The kind bits of an anchor text share the key's top byte: such a key could not be read back.
  if (!doc || (static_cast<uint32>(fKey) >> 24 & kKindBits)) return -1;
  UID story = TextUtils::StoryOfFrame(doc, static_cast<UID>(fFrame));
  if (story == kInvalidUID) return -1;
  mStory = {doc, story};
  mFrame = fFrame;
  mKey = fKey;
  mStart = fStart;
  mEnd0 = fEnd;
  ClearLink();
  return 0;
}

int32 CInHiddenLink::TotalLength() const {
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(mStory, hosttextiid::kTextModel));
  return model ? model->TotalLength() : 0;
}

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
    if (const HiddenAnchor* begin = mAnchors.FindLastBefore(end.mKey, end.mIndex - 1)) {
      mBegin = *begin;
      mEnd = end;
      mHasLink = true;
      return 1;
    }
  }
  return 0;
}

int16 CInHiddenLink::FindLink(int32 fIndex) {
  ClearLink();
  HiddenAnchorList after, before;
  after.Collect(mStory, mKey, std::max(0, fIndex), -1);
  std::vector<HiddenAnchor> found = after.Records();
  size_t e = 0;
  if (found.empty()) return 0;
  if (found[0].mKind == kLinkKindBegin && found[0].mIndex == fIndex) ++e;
  if (e >= found.size() || found[e].mKind != kLinkKindEnd) return 0;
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
  int32 index = mBegin.mIndex;
  InterfacePtr<IHidTxtModel> begin(HidTxtCommands().QueryHiddenTextModel(mStory, index));
  PMString text;
  HiddenAnchorList::FormatAnchorText(PMString(fData), kLinkKindBegin, mBegin.mKey, text);
  if (!begin || HidTxtCommands().ModifyHiddenText(begin, text) != 0) return 0;
  mBegin.mData = PMString(fData);
  return 1;
}

int16 CInHiddenLink::GetLinkData(char* fBuffer, uint32 fSize) {
  if (!mHasLink || !fBuffer) return 0;
  std::string data = SystemText(mBegin.mData);
  if (data.size() + 1 > fSize) return 0;
  memcpy(fBuffer, data.c_str(), data.size() + 1);
  return 1;
}

int16 CInHiddenLink::GetPlainLinkText(PMString& fText) {
  fText.Clear();
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(mStory, hosttextiid::kTextModel));
  if (!mHasLink || !model) return 0;
  fText = model->GetText(mBegin.mIndex + 1, mEnd.mIndex - mBegin.mIndex - 1);
  return 1;
}

int32 CInHiddenLink::GetLinkTextLength() {
  PMString text;
  return GetPlainLinkText(text) ? static_cast<int32>(SystemText(text).size()) : 0;
}

// Only plain text is set here: the text between the anchors is replaced in one edit, so a
// failure leaves the old text (tagged text is refused, as nothing imports it yet).
int16 CInHiddenLink::SetLinkText(const char* fText, int32 fFlags) {
  if (!mHasLink || !fText) return 0;
  PMString text = TextToHostString(fText, fFlags);
  if (!text.IsEmpty() && !(fFlags & kTextPlain)) return 0;
  int32 start = mBegin.mIndex + 1, count = mEnd.mIndex - mBegin.mIndex - 1;
  if (count == 0 && text.IsEmpty()) return 1;
  ErrorCode e = count == 0 ? TextUtils::InsertText(mStory.mDataBase, mStory.mUID, start, text)
                           : TextUtils::ReplaceText(mStory.mDataBase, mStory.mUID, start, count, text);
  if (e != kSuccess) return 0;
  mEnd.mIndex = start + text.CharCount();
  return 1;
}

int16 CInHiddenLink::GetLinkedText(char* fBuffer, uint32 fSize, int32 fFlags) {
  PMString text;
  if (!fBuffer || !(fFlags & kTextPlain) || !GetPlainLinkText(text)) return 0;
  std::string bytes = (fFlags & kTextUTF8) ? text.GetUTF8() : SystemText(text);
  if (bytes.size() + 1 > fSize) return 0;
  memcpy(fBuffer, bytes.c_str(), bytes.size() + 1);
  return 1;
}

int16 CInHiddenLink::CreateLink(const char* fData, int32 fStart, int32 fEnd) {
  if (!mStory.IsValid() || !fData || fStart < 0 || fEnd < fStart) return 0;
  if (FindLink(fStart) || FindLink(mExclusiveEnd ? fEnd - 1 : fEnd)) return ClearLink(), 0;
  HiddenAnchorList inside;
  inside.Collect(mStory, mKey, fStart, fEnd);
  if (!inside.Records().empty()) return 0;
  PMString beginText, endText;
  HiddenAnchorList::FormatAnchorText(PMString(fData), kLinkKindBegin, mKey, beginText);
  HiddenAnchorList::FormatAnchorText(PMString(), kLinkKindEnd, mKey, endText);
  int32 start = fStart, end = fEnd + 1;
  if (!HidTxtFacade(mStory, start).CanCreateHiddenText()) return 0;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, "0xA7100kHidTxtCreateHiddenTextStringKey");
  int32 result = HidTxtFacade(mStory, start).CreateHiddenText(beginText);
  if (result == 0) result = HidTxtFacade(mStory, end).CreateHiddenText(endText);
  sequence.SetCode(result);
  return result == 0 ? 1 : 0;
}

int16 CInHiddenLink::CreateLinkForMarkers(const char* fData, int32 fStart, int32 fEnd) {
  mExclusiveEnd = 1;
  int16 made = CreateLink(fData, fStart, fEnd);
  mExclusiveEnd = 0;
  return made;
}

int16 CInHiddenLink::DeleteLink() {
  if (!mHasLink) return 0;
  int32 endIndex = mEnd.mIndex, beginIndex = mBegin.mIndex;
  HidTxtFacade end(mStory, endIndex);
  if (!end.CanDeleteHiddenText()) return ClearLink(), 0;
  gLinkVerificationSuspended = 1;
  CommandSequenceGuard sequence(1);
  sequence.Begin(mStory.mDataBase, "0xA7100kHidTxtDeleteHiddenTextStringKey");
  int32 result = end.DeleteHiddenText();
  if (result == 0) result = HidTxtFacade(mStory, beginIndex).DeleteHiddenText();
  sequence.SetCode(result);
  sequence.End();
  gLinkVerificationSuspended = 0;
  ClearLink();
  return result == 0 ? 1 : 0;
}
