#pragma once
// A story's further threads as the plug-in objects keying them answer for them. The program
// asks a thread's dictionary (the object, 0x26C) for the thread of a key (0x271), the thread for
// its parcel list (0x191: where its text is laid) and the parcel list's object for its composer
// (0x28F); a thread is laid out only as far as its composer lays it. Parcel-list data (0x27D)
// answers for the list as a whole. Their numbers are in ids.tsv (hosttextiid).
#include <cstdint>

#include "../IDataBase.h"
#include "../K2Vector.h"
#include "../layout/Layout.h"

class ITextModel;
struct WaxLine;

// A parcel of a parcel list; kInvalidParcelKey names none.
struct ParcelKey {
  int32_t mValue = -1;
  bool operator==(const ParcelKey& fOther) const { return mValue == fOther.mValue; }
  bool IsValid() const { return mValue >= 0; }
};
constexpr ParcelKey kInvalidParcelKey{};

class IParcelList;

// Walks the parcels of a list: a position and the list's count, equal at the same position.
class ParcelListIterator {
public:
  ParcelListIterator(int32_t fPosition, int32_t fCount) : mPosition(fPosition), mCount(fCount) {}
  int32_t Position() const { return mPosition; }
  ParcelListIterator& operator++() {
    if (mPosition < mCount) ++mPosition;
    return *this;
  }
  bool operator==(const ParcelListIterator& fOther) const { return mPosition == fOther.mPosition; }
  bool operator!=(const ParcelListIterator& fOther) const { return !(*this == fOther); }

private:
  int32_t mPosition, mCount;
};

// 0x191: where a thread's text is laid.
class IParcelList : public IPMUnknown {
public:
  virtual int32_t GetParcelCount() = 0;
  virtual void GetOwnerRef(IDataBase*& fDoc, UID& fOwner) = 0;  // the frame list the parcels are of
  virtual ParcelKey GetParcelKey(int32_t fIndex) = 0;
  virtual ParcelKey GetFirstParcelKey() = 0;
  virtual ParcelKey GetLastParcelKey() = 0;
  virtual ParcelKey GetNextParcelKey(ParcelKey fKey) = 0;
  virtual ParcelKey GetPreviousParcelKey(ParcelKey fKey) = 0;
  virtual PMRect GetParcelBounds(ParcelKey fKey) = 0;   // in its frame's coordinates
  virtual PMMatrix GetParcelMatrix(ParcelKey fKey) = 0;
  virtual bool16 IsParcelOverset(ParcelKey fKey) = 0;
  virtual bool16 GetParcelContainsPoint(ParcelKey fKey, const PMPoint& fPoint) = 0;
  virtual ParcelListIterator begin() = 0;
  virtual ParcelListIterator end() = 0;
};

// 0x271: one thread of a story.
class ITextStoryThread : public IPMUnknown {
public:
  virtual IParcelList* QueryParcelList() = 0;  // a reference added
  virtual UID GetDictUID() = 0;
  virtual int32_t GetDictKey() = 0;
  virtual int32_t GetTextStart(int32_t* fSpan) = 0;  // -1 when the story holds no such thread
  virtual int32_t GetTextEnd(int32_t* fStart) = 0;   // -1 then
  virtual int32_t GetTextSpan(int32_t* fStart) = 0;  // 0 then; its return included
  virtual ITextModel* QueryTextModel() = 0;          // a reference added
  virtual UID GetParcelListOwnerUID() = 0;
  virtual int32_t Reserved9(int32_t fWhat) = 0;
  virtual int32_t GetTextStartIndex(int32_t* fSpan) = 0;  // as GetTextStart
};

// 0x26C: the object keying threads of a story.
class ITextStoryThreadDict : public IPMUnknown {
public:
  virtual ITextStoryThread* QueryThread(int32_t fKey) = 0;  // a reference added
  // The anchor's range (index, index + 1); (0, 0) and *fValid 0 when the object is not anchored.
  virtual void GetAnchorTextRange(int32_t& fStart, int32_t& fEnd, bool16* fValid) = 0;
  // In the story: its thread's range; out of it: the empty range where its thread goes.
  virtual void GetTextRange(int32_t& fStart, int32_t& fEnd) = 0;
  virtual int32_t Reserved4() = 0;
  virtual int32_t Reserved5() = 0;
};

// 0x27D: a parcel list's data as a whole.
class ITextParcelListData : public IPMUnknown {
public:
  virtual IDataBase* GetDataBase() = 0;
  virtual UID GetTextModelUID() = 0;
  virtual ITextStoryThread* QueryTextStoryThread() = 0;  // a reference added
  virtual int32_t GetTextStart() = 0;  // -1 without a thread
  virtual int32_t GetTextSpan() = 0;   // 0 then
  // The keys with the list index each stands at (out, may be null).
  virtual ParcelKey GetFirstParcelKey(int32_t* fIndex) = 0;
  virtual ParcelKey GetLastParcelKey(int32_t* fIndex) = 0;
  virtual ParcelKey GetNextParcelKey(ParcelKey fKey, int32_t* fIndex) = 0;
  virtual ParcelKey GetPreviousParcelKey(ParcelKey fKey, int32_t* fIndex) = 0;
  virtual ParcelKey GetParcelKey(int32_t fIndex) = 0;
  // How often its text and its parcels were changed (out, may be null).
  virtual void GetChangeCounts(int64_t* fText, int64_t* fParcels) = 0;
  virtual void GetDamagedRange(int32_t* fStart, int32_t* fEnd) = 0;  // (-1, -1): none
  virtual int32_t GetFirstDamagedIndex() = 0;                        // -1: none
};

// 0x28F: lays a thread's text into its parcels, adding the lines it made to fLines (in their
// frames' coordinates).
class ITextParcelListComposer : public IPMUnknown {
public:
  virtual void RecomposeThruTextIndex(int32_t fIndex, K2Vector<WaxLine>& fLines) = 0;
  virtual void RecomposeThruParcel(ParcelKey fKey, K2Vector<WaxLine>& fLines) = 0;
  virtual void InvalidateText(int32_t fStart, int32_t fEnd) = 0;
};
