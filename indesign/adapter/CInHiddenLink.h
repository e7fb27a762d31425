#pragma once
// CInHiddenLink (host object kind 8): hidden links of one key in the story of a text frame of
// the front document. A link is a range of story text between two hidden-text anchors whose
// texts carry the key and the anchor's kind, the begin anchor also the link data. The anchors
// of a story are found by walking its owned items, not by asking each index. Owned by its
// caller, freed through Release.
#include <vector>

#include "BridgeHelpers.h"
#include "IOS_Application.h"

constexpr int32 kLinkKeyFrames = 0x14514642;  // links the text-frame adapter makes
constexpr int32 kLinkKeyNested = 0x04514642;  // links inside text imported into a link
constexpr int32 kLinkKindBegin = 0, kLinkKindEnd = 1;

struct HiddenAnchor {
  int16 mKind = kLinkKindBegin;
  PMString mData;  // begin anchors only
  int32 mIndex = -1;
  int32 mKey = 0;
};

// The anchors of a story in text order.
class HiddenAnchorList {
public:
  // Every anchor of the key (-1: any) in [fStart, fEnd) (fEnd -1: the story's end).
  void Collect(const UIDRef& fStory, int32 fKeyFilter, int32 fStart, int32 fEnd);
  // The last record of the key at an index <= fIndex, when it is a begin anchor; else null.
  const HiddenAnchor* FindLastBefore(int32 fKey, int32 fIndex) const;
  // The first record of the key at an index >= fIndex, when it is an end anchor; else null.
  const HiddenAnchor* FindFirstAfter(int32 fKey, int32 fIndex) const;
  static int16 ParseLinkData(const PMString& fText, PMString& fData, int16& fKind, int32& fKey);
  static void FormatAnchorText(const PMString& fData, int16 fKind, int32 fKey, PMString& fText);
  void Append(const HiddenAnchor& fRecord) { mRecords.push_back(fRecord); }
  void Clear() { mRecords.clear(); }
  const std::vector<HiddenAnchor>& Records() const { return mRecords; }

private:
  std::vector<HiddenAnchor> mRecords;
};

class CInHiddenLink final : public IOS_HiddenLink {
public:
  void Release() override { delete this; }
  int16 AttachStory(int32 fFrame, int32 fKey, int32 fReserved, int32 fStart, int32 fEnd) override;
  void ScanLinks() override;
  int16 NextLink() override;
  int32 GetLinkStart() override { return mHasLink ? mBegin.mIndex : 0; }
  int32 GetLinkEnd() override { return mHasLink ? mEnd.mIndex : 0; }
  int16 FindLinkAtIndex(int32 fIndex) override { return FindLink(fIndex); }
  int16 FindLink(int32 fIndex) override;
  int16 SetLinkData(const char* fData) override;
  int16 GetLinkData(char* fBuffer, uint32 fSize) override;
  int16 SetLinkText(const char* fText, int32 fFlags) override;
  int16 GetLinkedText(char* fBuffer, uint32 fSize, int32 fFlags) override;
  int32 GetLinkTextLength() override;
  int16 CreateLink(const char* fData, int32 fStart, int32 fEnd) override;
  int16 DeleteLink() override;

  int16 CreateLinkForMarkers(const char* fData, int32 fStart, int32 fEnd);
  int16 GetPlainLinkText(PMString& fText);

private:
  int32 TotalLength() const;
  void ClearLink() { mHasLink = false; }

  UIDRef mStory;
  int32 mFrame = 0;
  int32 mKey = 0;
  int32 mStart = 0, mEnd0 = 0;  // the current range
  HiddenAnchorList mAnchors;
  int32 mIteration = 0;
  bool mHasLink = false;
  HiddenAnchor mBegin, mEnd;
  int16 mExclusiveEnd = 0;
};

// Process-wide state of the hidden-link layer.
extern int16 gLinkVerificationSuspended;
