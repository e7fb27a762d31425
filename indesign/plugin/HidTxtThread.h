#pragma once
// A hidden-text object's answers for its thread: where it lies, and that it has no parcels and
// a composer that lays nothing, so the program keeps the hidden text as story text (saved,
// copied, undone with the story) but never composes or draws it.
#include "BridgeDocument.h"
#include "sdk/text/StoryObjects.h"

// 0x26C: the object keys one thread, key 0, whatever key is asked for.
class HidTxtStoryThreadDict : public CPMUnknown<ITextStoryThreadDict> {
public:
  explicit HidTxtStoryThreadDict(IBoss* fBoss) : CPMUnknown<ITextStoryThreadDict>(fBoss) {}
  ITextStoryThread* QueryThread(int32 fKey) override;
  void GetAnchorTextRange(int32& fStart, int32& fEnd, bool16* fValid) override;
  void GetTextRange(int32& fStart, int32& fEnd) override;
  int32 Reserved4() override { return 0; }
  int32 Reserved5() override { return 0; }
};

// 0x271: the thread, as the object's model reports it.
class HidTxtStoryThread : public CPMUnknown<ITextStoryThread> {
public:
  explicit HidTxtStoryThread(IBoss* fBoss) : CPMUnknown<ITextStoryThread>(fBoss) {}
  IParcelList* QueryParcelList() override;
  UID GetDictUID() override { return fBoss->GetUID(); }
  int32 GetDictKey() override { return 0; }
  int32 GetTextStart(int32* fSpan) override;
  int32 GetTextEnd(int32* fStart) override;
  int32 GetTextSpan(int32* fStart) override;
  ITextModel* QueryTextModel() override;
  UID GetParcelListOwnerUID() override { return kInvalidUID; }
  int32 Reserved9(int32) override { return 0; }
  int32 GetTextStartIndex(int32* fSpan) override { return GetTextStart(fSpan); }

private:
  bool Range(int32& fStart, int32& fSpan);  // false without a thread
};

// 0x191: no parcels.
class HidTxtParcelList : public CPMUnknown<IParcelList> {
public:
  explicit HidTxtParcelList(IBoss* fBoss) : CPMUnknown<IParcelList>(fBoss) {}
  int32 GetParcelCount() override { return 0; }
  void GetOwnerRef(IDataBase*& fDoc, UID& fOwner) override { fDoc = nullptr, fOwner = kInvalidUID; }
  ParcelKey GetParcelKey(int32) override { return kInvalidParcelKey; }
  ParcelKey GetFirstParcelKey() override { return kInvalidParcelKey; }
  ParcelKey GetLastParcelKey() override { return kInvalidParcelKey; }
  ParcelKey GetNextParcelKey(ParcelKey) override { return kInvalidParcelKey; }
  ParcelKey GetPreviousParcelKey(ParcelKey) override { return kInvalidParcelKey; }
  PMRect GetParcelBounds(ParcelKey) override { return PMRect(); }
  PMMatrix GetParcelMatrix(ParcelKey) override { return PMMatrix(); }
  bool16 IsParcelOverset(ParcelKey) override { return 0; }
  bool16 GetParcelContainsPoint(ParcelKey, const PMPoint&) override { return 0; }
  ParcelListIterator begin() override { return ParcelListIterator(0, GetParcelCount()); }
  ParcelListIterator end() override { return ParcelListIterator(GetParcelCount(), GetParcelCount()); }
};

// 0x27D: the object's database, its story and thread; parcels from its empty list.
class HidTxtParcelListData : public CPMUnknown<ITextParcelListData> {
public:
  explicit HidTxtParcelListData(IBoss* fBoss) : CPMUnknown<ITextParcelListData>(fBoss) {}
  IDataBase* GetDataBase() override { return fBoss->GetDataBase(); }
  UID GetTextModelUID() override;
  ITextStoryThread* QueryTextStoryThread() override;
  int32 GetTextStart() override;
  int32 GetTextSpan() override;
  ParcelKey GetFirstParcelKey(int32* fIndex) override { return Key(&IParcelList::GetFirstParcelKey, fIndex, -1); }
  ParcelKey GetLastParcelKey(int32* fIndex) override { return Key(&IParcelList::GetLastParcelKey, fIndex, 0); }
  ParcelKey GetNextParcelKey(ParcelKey fKey, int32* fIndex) override;
  ParcelKey GetPreviousParcelKey(ParcelKey fKey, int32* fIndex) override;
  ParcelKey GetParcelKey(int32 fIndex) override;
  void GetChangeCounts(int64_t* fText, int64_t* fParcels) override;
  void GetDamagedRange(int32* fStart, int32* fEnd) override;
  int32 GetFirstDamagedIndex() override { return -1; }

private:
  IParcelList* QueryList() const;  // the object's own, a reference added
  // The list's key, and the index an empty list reports for it.
  ParcelKey Key(ParcelKey (IParcelList::*fGet)(), int32* fIndex, int32 fEmptyIndex) const;
};

// 0x28F: the hidden thread is never composed.
class HidTxtParcelListComposer : public CPMUnknown<ITextParcelListComposer> {
public:
  explicit HidTxtParcelListComposer(IBoss* fBoss) : CPMUnknown<ITextParcelListComposer>(fBoss) {}
  void RecomposeThruTextIndex(int32, K2Vector<WaxLine>&) override {}
  void RecomposeThruParcel(ParcelKey, K2Vector<WaxLine>&) override {}
  void InvalidateText(int32, int32) override {}
};
