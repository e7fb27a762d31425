#pragma once
// The framework's intrusive doubly linked list. A list owns its items: destroying the list
// destroys every item, and destroying an item unlinks it. One cursor per list serves every
// iteration; unlinking the cursor item moves the cursor on to the next item.
#include "UZFKObject.h"

class CB_LLList;

class CB_LLItem {
public:
  CB_LLItem() : mOwner(nullptr), mPrev(nullptr), mNext(nullptr) {}
  // Links the item at the end (bAtEnd non-zero) or the front of owner, when owner is given.
  CB_LLItem(CB_LLList* owner, int16 bAtEnd);
  virtual ~CB_LLItem();  // unlinks
  CB_LLItem(const CB_LLItem&) = delete;
  CB_LLItem& operator=(const CB_LLItem&) = delete;

  // Link behind the last / before the first item of list (null: the stored owner).
  // An item that is linked elsewhere is unlinked first.
  void AppendTo(CB_LLList* list);
  void InsertFirst(CB_LLList* list);
  // Link right behind item, in item's list (taking this item out of its old list first).
  void InsertBehind(CB_LLItem* item);
  void Unlink();
  // Set one neighbour and repair the owner's ends.
  void SetPrev(CB_LLItem* item);
  void SetNext(CB_LLItem* item);

  CB_LLList* GetOwner() const { return mOwner; }
  CB_LLItem* GetPrev() const { return mPrev; }
  CB_LLItem* GetNext() const { return mNext; }

private:
  bool IsLinked() const;
  // Takes the item out of any list and makes the given list (or, for null, the old one) its
  // owner; answers that owner, null when there is none.
  CB_LLList* Detach(CB_LLList* list);

  CB_LLList* mOwner;
  CB_LLItem* mPrev;
  CB_LLItem* mNext;
};

class CB_LLList : public virtual CZFKObject {
public:
  CB_LLList() : mFirst(nullptr), mLast(nullptr), mCursor(nullptr) {}
  ~CB_LLList() override;  // deletes every item, first to last
  CB_LLList(const CB_LLList&) = delete;
  CB_LLList& operator=(const CB_LLList&) = delete;

  CB_LLItem* GetFirst() const { return mFirst; }
  CB_LLItem* GetLast() const { return mLast; }
  void SetFirst(CB_LLItem* item);  // also sets last when it is null
  void SetLast(CB_LLItem* item);   // also sets first when it is null

  // Iteration through the shared cursor: Rewind, then Next until it answers null.
  void Rewind() { mCursor = mFirst; }
  CB_LLItem* Next();
  CB_LLItem* GetCursor() const { return mCursor; }
  void SetCursor(CB_LLItem* item) { mCursor = item; }

  CB_LLItem* GetNth(int32 n);  // 0-based; cursor left behind the answer; null out of range
  int32 Count();               // leaves the cursor null
  void DeleteFirst(int32 n);   // deletes the first n items; -1 deletes all

private:
  friend class CB_LLItem;
  CB_LLItem* mFirst;
  CB_LLItem* mLast;
  CB_LLItem* mCursor;
};

// A bare list head without the root object; its destructor deletes every item, first to last.
class CB_AllocationList {
public:
  CB_AllocationList() : first(nullptr), last(nullptr), cursor(nullptr) {}
  virtual ~CB_AllocationList();
  CB_AllocationList(const CB_AllocationList&) = delete;
  CB_AllocationList& operator=(const CB_AllocationList&) = delete;

  CB_LLItem* first;
  CB_LLItem* last;
  CB_LLItem* cursor;
};
