/*
 * Flattens the host's page-item enumeration into one stream of item ids. Start resets the walk and
 * opens a page range. Next then drains the page enumerator, after it the master-page enumerator,
 * and finally moves on to another document when all were asked for. The phase of the walk is held
 * in which of the two enumerator pointers is set. The host's master-page mode is state outside
 * this object, so it is switched around each master-page run. Found items pass through Accepts
 * before the caller sees them.
 */
#include "UOS_BoxIterator.h"

#include "IOS_Application.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "UZFKLog.h"

#include <new>

// ---- COS_PageItemEnum ----

COS_PageItemEnum::COS_PageItemEnum(int32 fFirstPage, int32 fLastPage, int32 fFlags)
    : mSpecial(nullptr), mFirstPage(fFirstPage), mLastPage(fLastPage), mReserved(0), mFlags(fFlags),
      mCount(0), mStarted(0) {}

COS_PageItemEnum::~COS_PageItemEnum() {
  // Null unless Next has run on a range that was not empty and the host gave an object.
  if (mSpecial) mSpecial->Release();
}

int16 COS_PageItemEnum::Next(int32& fUID) {
  if (!mStarted) {
    // Set before anything can fail, so an empty range or a missing host object is not tried again:
    // later calls end at the mSpecial test below.
    mStarted = 1;
    // An empty range (a document without pages) has nothing to ask the host for.
    if (mLastPage < mFirstPage) return 0;
    mSpecial = (IOS_Special*)ZFK_NewObject(kHostObjSpecial, 0);
    if (mSpecial) mSpecial->StartPageItems(mFirstPage, mLastPage, mReserved, mFlags);
  }
  if (!mSpecial || mSpecial->NextPageItem() != 1) return 0;
  ++mCount;
  fUID = mSpecial->GetPageItem();
  return 1;
}

// ---- COS_BoxIterator ----

COS_BoxIterator::COS_BoxIterator()
    : mAllDocuments(0), mMasterPages(0), mOnMaster(0), mItem(0),
      mDocs((IOS_Document*)ZFK_NewObject(kHostObjDocument, 0)),
      mLayout((IOS_LayoutHelpers*)ZFK_NewObject(kHostObjLayoutHelpers, 0)), mDocPages(nullptr),
      mMasterPagesEnum(nullptr), mDocument(-1), mLastPage(0), mOptions(0), mSinglePage(-1),
      mFirstPage(1), mOnlyVisible(0), mIncludeLocked(0) {}

COS_BoxIterator::~COS_BoxIterator() {
  // Stopped halfway through master pages, the host would go on enumerating them for others.
  if (mMasterPagesEnum) SetMasterMode(0);
  DeleteEnumerators();
  if (mDocs) mDocs->Release();
  if (mLayout) mLayout->Release();
}

void COS_BoxIterator::DeleteEnumerators() {
  delete mDocPages;
  // The pointers must go back to null, because Next reads them as the phase of the walk.
  mDocPages = nullptr;
  delete mMasterPagesEnum;
  mMasterPagesEnum = nullptr;
}

void COS_BoxIterator::SetMasterMode(int32 fOn) {
  if (mLayout) mLayout->SetMasterPageMode(fOn);
}

int32 COS_BoxIterator::PageCount() { return mLayout ? mLayout->GetPageCount() : 0; }

int32 COS_BoxIterator::MasterPageCount() { return mLayout ? mLayout->GetMasterPageCount() : 0; }

int32 COS_BoxIterator::NextFrontDocument() {
  if (!mDocs) return -1;
  for (;;) {
    int32 doc = mDocs->GetNextDocument();
    if (doc == -1) return -1;
    // Page items are ids of the front document: a document that did not come to the front
    // would be walked with the previous document's items.
    if (mDocs->SetCurrentDoc(doc) == 0) return doc;
    if (ZFK_IsLogOn())
      ZFK_Log(kLogWarning, kLogSrcDefault, __FILE__, __LINE__, "COS_BoxIterator::NextFrontDocument",
              "document %ld skipped: it could not be made the front document", (long)doc);
  }
}

void COS_BoxIterator::StartDocumentPages(int32 fFirst, int32 fLast) {
  mFirstPage = fFirst;
  mLastPage = fLast;
  // Document pages carry an extra flag that the master-page enumerator does not get. If memory
  // runs out the pointer stays null, which Next takes as a document without pages.
  mDocPages = new (std::nothrow) COS_PageItemEnum(fFirst, fLast, mOptions | kBoxIterDocPagesFlag);
}

void COS_BoxIterator::Start(int16 fAllDocuments, int16 fMasterPages, int32 fOptions, int32 fPage,
                            int16 fOnlyVisibleLayers, int16 fIncludeLockedLayers) {
  mAllDocuments = fAllDocuments;
  mMasterPages = fMasterPages;
  mOptions = fOptions;
  mSinglePage = fPage;
  mOnlyVisible = fOnlyVisibleLayers;
  mIncludeLocked = fIncludeLockedLayers;
  mItem = 0;
  mOnMaster = 0;
  DeleteEnumerators();
  if (!mDocs || !mLayout) return;

  if (mAllDocuments) {
    mDocs->ResetDocumentIteration();
    mDocument = NextFrontDocument();
    if (mDocument == -1) return;  // nothing to walk: Next answers 0
  } else {
    mDocument = mDocs->GetFrontDocument();
  }
  // A restart halfway through master pages would still have the mode on, as DeleteEnumerators does
  // not touch it.
  SetMasterMode(0);
  if (fPage == -1)
    StartDocumentPages(1, PageCount());
  else
    StartDocumentPages(fPage, fPage);
}

// An item whose layer cannot be looked up is rejected. The later tests run only while accepted is
// set, so they never use a layer name that was not filled in.
int16 COS_BoxIterator::Accepts(int32 fUID) {
  IOS_Layer* layer = (IOS_Layer*)ZFK_NewObject(kHostObjLayer, 0);
  if (!layer) return 0;
  CString name;
  int16 accepted = layer->GetLayerOfItem(fUID, &name) == 0;
  if (accepted && mOnlyVisible && layer->IsLayerVisible(name.Get()) != 1) accepted = 0;
  if (accepted && !mIncludeLocked && layer->IsLayerLocked(name.Get()) == 1) accepted = 0;
  layer->Release();
  return accepted;
}

// If the pages hold items 7 and 8, the layer of 8 is rejected and a master page holds 9, the calls
// answer 7, then 9 with mOnMaster set, then 0.
int16 COS_BoxIterator::Next() {
  for (;;) {
    int32 uid = 0;
    int16 found = 0;
    if (mDocPages) {
      mOnMaster = 0;
      found = mDocPages->Next(uid);
      if (!found) {
        delete mDocPages;
        mDocPages = nullptr;
        if (mSinglePage != -1) return 0;  // one page only: no master pages, no further documents
        if (mMasterPages) {
          // The mode goes on before the master pages are counted, and stays on because the
          // enumerator starts in the host only at its first Next.
          SetMasterMode(1);
          mMasterPagesEnum = new (std::nothrow) COS_PageItemEnum(1, MasterPageCount(), mOptions);
        }
      }
    }
    // Not an else branch: when the pages have just run out, the same pass goes on with the new
    // master-page enumerator.
    if (!found && mMasterPagesEnum) {
      mOnMaster = 1;
      found = mMasterPagesEnum->Next(uid);
      if (!found) {
        delete mMasterPagesEnum;
        mMasterPagesEnum = nullptr;
        SetMasterMode(0);
      }
    }
    if (found) {
      if (Accepts(uid)) {
        mItem = uid;
        return 1;
      }
      continue;
    }
    if (mDocPages || mMasterPagesEnum) continue;

    // This document is done.
    SetMasterMode(0);
    mItem = 0;
    if (!mAllDocuments || !mDocs || !mLayout) return 0;
    int32 doc = NextFrontDocument();
    if (doc == -1) return 0;
    // Set only once another document is in front, so after the walk GetDocument still names the
    // last one walked.
    mDocument = doc;
    SetMasterMode(0);
    StartDocumentPages(1, PageCount());
    if (!mDocPages) return 0;
  }
}
