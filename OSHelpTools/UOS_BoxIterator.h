#pragma once
// COS_BoxIterator walks the page items of the front document or of all open documents: per
// document its pages, then (when asked) its master pages, skipping items whose layer is hidden
// (when only visible layers are wanted), locked (unless locked layers are included) or unknown.
// A document that cannot be made the front document is skipped. While it walks all documents
// it changes which document is in front; restoring the user's front document is the caller's
// business. The host's master-page mode is left off when the walk ends.
#include "UZFKObject.h"

class IOS_Document;
class IOS_LayoutHelpers;
class IOS_Special;

// One run of the host's page-item enumeration over a page range.
class COS_PageItemEnum : public virtual CZFKObject {
public:
  COS_PageItemEnum(int32 fFirstPage, int32 fLastPage, int32 fFlags);
  ~COS_PageItemEnum() override;
  COS_PageItemEnum(const COS_PageItemEnum&) = delete;
  COS_PageItemEnum& operator=(const COS_PageItemEnum&) = delete;

  // Starts the host enumeration on first use. 1 with fUID set, 0 at the end (also when the
  // host gives no enumeration object).
  int16 Next(int32& fUID);
  int32 GetCount() const { return mCount; }

private:
  IOS_Special* mSpecial;  // owned, made on first use
  int32 mFirstPage;
  int32 mLastPage;
  int16 mReserved;
  int32 mFlags;
  int32 mCount;
  int16 mStarted;
};

enum {
  kBoxIterPictureFrames = 2,  // option: frames made to hold pictures
  kBoxIterDocPagesFlag = 0x400
};

class COS_BoxIterator : public virtual CZFKObject {
public:
  COS_BoxIterator();
  ~COS_BoxIterator() override;
  COS_BoxIterator(const COS_BoxIterator&) = delete;
  COS_BoxIterator& operator=(const COS_BoxIterator&) = delete;

  // fPage -1: every page; any other value: that page only (the walk then ends after it).
  void Start(int16 fAllDocuments, int16 fMasterPages, int32 fOptions, int32 fPage,
             int16 fOnlyVisibleLayers, int16 fIncludeLockedLayers);
  int16 Next();  // 1 with the next accepted item, 0 when the walk has ended

  int32 GetItem() const { return mItem; }
  int32 GetDocument() const { return mDocument; }
  int16 IsOnMasterPage() const { return mOnMaster; }

private:
  void DeleteEnumerators();
  void SetMasterMode(int32 fOn);
  int32 PageCount();
  int32 MasterPageCount();
  int16 Accepts(int32 fUID);
  // Brings documents from the host's iteration to the front until one answers 0; -1 when none is left.
  int32 NextFrontDocument();
  void StartDocumentPages(int32 fFirst, int32 fLast);

  int16 mAllDocuments;
  int16 mMasterPages;
  int16 mOnMaster;
  int32 mItem;
  IOS_Document* mDocs;              // owned host objects
  IOS_LayoutHelpers* mLayout;
  COS_PageItemEnum* mDocPages;      // running enumerators, null when none
  COS_PageItemEnum* mMasterPagesEnum;
  int32 mDocument;
  int32 mLastPage;
  int32 mOptions;
  int32 mSinglePage;
  int32 mFirstPage;
  int16 mOnlyVisible;
  int16 mIncludeLocked;
};
