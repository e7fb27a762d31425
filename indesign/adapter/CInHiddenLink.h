#pragma once
// CInHiddenLink (host object kind 8): hidden links of one key in the story of a text frame of
// the front document. A link is a range of story text between two hidden-text anchors whose
// texts carry the key and the anchor's kind, the begin anchor also the link data. The anchors
// of a story are found by walking its owned items, not by asking each index. A link's text form
// is "ZORB3_B(" A "," B "," C ")" text "ZORB_E", its data "ZOrb1" TAB A TAB B TAB TAB C. Owned
// by its caller, freed through Release.
#include <string>
#include <vector>

#include "BridgeDocument.h"
#include "HiddenLinkKeys.h"
#include "IOS_Application.h"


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
  // The link data of a marker's parameters.
  static PMString FormatLinkData(const std::wstring& fA, const std::wstring& fB, const std::wstring& fC);
  // A link's marker text from its data and text; false when the marker form cannot carry them.
  static bool FormatMarkerText(const PMString& fData, const PMString& fText, std::wstring& fMarker);
  // An end anchor with a begin of its key before it, or a begin with an end after it.
  bool HasPartner(const HiddenAnchor& fAnchor) const;
  void Clear() { mRecords.clear(); }
  const std::vector<HiddenAnchor>& Records() const { return mRecords; }

private:
  std::vector<HiddenAnchor> mRecords;
};

class CInHiddenLink : public IOS_HiddenLink {
public:
  virtual ~CInHiddenLink() = default;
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
  // Markers inside the text of the link at the index become nested links. 0 (also with none), -1.
  int16 ImportLinkMarkers(int32 fIndex);
  // Every link of the text frames' key in the frame's story becomes its marker text; a link
  // whose data or text the marker form cannot carry stays a link. 0, or -1 when a link could
  // not be converted or the frame has no story. Virtual, so that code outside the plug-in's
  // file reaches the plug-in's own.
  virtual int16 LinksToMarkers(int32 fFrame);

private:
  int16 ImportLinkText(const PMString& fText, int32 fAt, int32 fFlags, UID fEndAnchor);
  int16 ExportLinkText(std::wstring& fText, int32 fFlags);
  int16 FlowStory();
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

// Process-wide state of the hidden-link layer: verification suspended (while the layer deletes
// anchors itself, and while a verification runs); the edits the text pre-process let through
// that cut a link (each verification a deletion schedules takes one); whether the next repair
// stands at the story's end.
extern int16 gLinkVerificationSuspended;
extern int32 gPendingLinkChecks;
extern int16 gRepairAtStoryEnd;
