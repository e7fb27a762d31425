// The anchors of hidden links: reading and writing anchor texts, link data and marker text,
// collecting a story's anchors and pairing them; the hidden-link layer's process-wide state.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CInHiddenLink.h"
#include "HiddenTextAccess.h"

int16 gLinkVerificationSuspended = 0;
int32 gPendingLinkChecks = 0;
int16 gRepairAtStoryEnd = 0;

namespace {

constexpr wchar_t kBeginBit = 0x40, kEndBit = 0x20;
constexpr size_t kNumberPrefixBytes = 19;
const wchar_t kLinkDataTag[] = L"ZOrb1";
const wchar_t kOpeningMarker[] = L"ZORB3_B(";
const wchar_t kClosingMarker[] = L"ZORB_E";

std::vector<std::wstring> SplitAtTabs(const std::wstring& fText) {
  std::vector<std::wstring> items;
  size_t from = 0;
  for (size_t tab; (tab = fText.find(L'\t', from)) != std::wstring::npos; from = tab + 1) items.push_back(fText.substr(from, tab - from));
  items.push_back(fText.substr(from));
  return items;
}

bool Holds(const std::wstring& fText, const wchar_t* fAny) { return fText.find_first_of(fAny) != std::wstring::npos; }

// What an anchor's text says before its data, read in place: a scan reads every anchor of a story.
struct AnchorHead {
  int16 mKind;
  int32 mKey;
  size_t mData;  // where the data begins (after the ":", else 0)
};

int16 KindOf(bool fEnd) { return static_cast<int16>(fEnd ? kLinkKindEnd : kLinkKindBegin); }

AnchorHead ReadAnchorHead(const wchar_t* fText, size_t fLength) {
  const wchar_t* colon = std::find(fText, fText + fLength, L':');
  size_t prefixLength = static_cast<size_t>(colon - fText);
  size_t data = colon == fText + fLength ? 0 : prefixLength + 1;
  char narrow[kNumberPrefixBytes + 1] = {};
  for (size_t i = 0; i < prefixLength && i < kNumberPrefixBytes; ++i) narrow[i] = static_cast<char>(fText[i] & 0xFF);
  if (int number = atoi(narrow)) return {KindOf((number & 32) != 0), kLinkKeyFrames, data};
  if (prefixLength < 4) return {kLinkKindBegin, 0, data};  // no key in use is 0
  uint32 key = 0;
  for (int i = 3; i >= 0; --i) key = key << 8 | (static_cast<uint32>(fText[i]) & 0xFF);
  return {KindOf((fText[3] & kEndBit) != 0), static_cast<int32>(key & ~(kLinkKindBits << 24)), data};
}

// A begin anchor's data; an end anchor has none.
void ReadData(const AnchorHead& fHead, const wchar_t* fText, size_t fLength, PMString& fData) {
  if (fHead.mKind == kLinkKindBegin) fData.SetUTF16(fText + fHead.mData, static_cast<int32_t>(fLength - fHead.mData));
  else fData.Clear();
}

}  // namespace

void HiddenAnchorList::Collect(const UIDRef& fStory, int32 fKeyFilter, int32 fStart, int32 fEnd) {
  Clear();
  if (!fStory.IsValid()) return;
  StoryObjectUtils::ThreadTexts texts;
  ReadHiddenTexts(fStory, fStart, fEnd < 0 ? INT32_MAX : fEnd, texts);
  mRecords.reserve(texts.mItems.size());
  for (const auto& item : texts.mItems) {
    const wchar_t* text = texts.mText.data() + item.mAt;
    AnchorHead head = ReadAnchorHead(text, item.mLength);
    if (fKeyFilter != -1 && head.mKey != fKeyFilter) continue;
    mRecords.emplace_back();
    HiddenAnchor& record = mRecords.back();
    record.mKind = head.mKind;
    record.mKey = head.mKey;
    record.mIndex = item.mIndex;
    ReadData(head, text, item.mLength, record.mData);
  }
}

// The records are in text order: each search starts at the index (a binary search), not at an
// end of the list, so that pairing all of a story's anchors stays near linear.
const HiddenAnchor* HiddenAnchorList::FindLastBefore(int32 fKey, int32 fIndex) const {
  auto it = std::upper_bound(mRecords.begin(), mRecords.end(), fIndex, [](int32 i, const HiddenAnchor& r) { return i < r.mIndex; });
  while (it != mRecords.begin())
    if ((--it)->mKey == fKey) return it->mKind == kLinkKindBegin ? &*it : nullptr;
  return nullptr;
}

const HiddenAnchor* HiddenAnchorList::FindFirstAfter(int32 fKey, int32 fIndex) const {
  auto it = std::lower_bound(mRecords.begin(), mRecords.end(), fIndex, [](const HiddenAnchor& r, int32 i) { return r.mIndex < i; });
  for (; it != mRecords.end(); ++it)
    if (it->mKey == fKey) return it->mKind == kLinkKindEnd ? &*it : nullptr;
  return nullptr;
}

int16 HiddenAnchorList::ParseLinkData(const PMString& fText, PMString& fData, int16& fKind, int32& fKey) {
  const std::wstring& text = fText.Text();
  AnchorHead head = ReadAnchorHead(text.c_str(), text.size());
  fKind = head.mKind;
  fKey = head.mKey;
  ReadData(head, text.c_str(), text.size(), fData);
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

bool HiddenAnchorList::HasPartner(const HiddenAnchor& fAnchor) const {
  return fAnchor.mKind == kLinkKindEnd ? FindLastBefore(fAnchor.mKey, fAnchor.mIndex - 1) != nullptr
                                       : FindFirstAfter(fAnchor.mKey, fAnchor.mIndex + 1) != nullptr;
}

PMString HiddenAnchorList::FormatLinkData(const std::wstring& fA, const std::wstring& fB, const std::wstring& fC) {
  return PMString(std::wstring(kLinkDataTag) + L"\t" + fA + L"\t" + fB + L"\t\t" + fC);
}

// The marker text for a link's data and text; false when the marker form cannot carry them
// (nothing in it is escaped), so the link must stay a link.
bool HiddenAnchorList::FormatMarkerText(const PMString& fData, const PMString& fText, std::wstring& fMarker) {
  std::vector<std::wstring> items = SplitAtTabs(fData.Text());
  if (items.size() < 3) return false;
  const std::wstring &a = items[1], &b = items[2], c = items.size() > 4 ? items[4] : std::wstring();
  if (Holds(a, L",)") || Holds(b, L",)") || Holds(c, L")") || fText.Text().find(kClosingMarker) != std::wstring::npos) return false;
  fMarker = kOpeningMarker + a + L"," + b + L"," + c + L")" + fText.Text() + kClosingMarker;
  return true;
}

