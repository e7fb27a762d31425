/*
 * Links, unlinks and deletes list items. AppendTo, InsertFirst and InsertBehind first call Detach,
 * which takes the item out of its old list and settles its owner, then join the neighbours and
 * repair the list's ends. Deletion relies on the same links: an item's destructor calls Unlink,
 * which moves the list's mFirst on.
 */
#include "UB_LLList.h"

static const char kNoOwner[] = "Darf nicht 0 sein!";

// The owner is stored before linking, so the null passed below makes Detach fall back on it.
CB_LLItem::CB_LLItem(CB_LLList* owner, int16 bAtEnd) : mOwner(owner), mPrev(nullptr), mNext(nullptr) {
  if (!owner) return;
  if (bAtEnd)
    AppendTo(nullptr);
  else
    InsertFirst(nullptr);
}

CB_LLItem::~CB_LLItem() { Unlink(); }

bool CB_LLItem::IsLinked() const {
  // A stored owner alone does not mean linked. The first item has no mPrev, so it is recognised by
  // mFirst.
  return mOwner && (mPrev || mOwner->mFirst == this);
}

CB_LLList* CB_LLItem::Detach(CB_LLList* list) {
  // Chosen before Unlink, which clears mOwner.
  CB_LLList* owner = list ? list : mOwner;
  if (IsLinked()) Unlink();
  mPrev = mNext = nullptr;
  mOwner = owner;
  if (!owner) ZFK_TraceInfo(kNoOwner, __FILE__, __LINE__);
  return owner;
}

void CB_LLItem::AppendTo(CB_LLList* list) {
  CB_LLList* owner = Detach(list);
  if (!owner) return;
  // Read after Detach: had this item been the last, the earlier value would link it to itself.
  CB_LLItem* last = owner->mLast;
  if (last) last->mNext = this;
  mPrev = last;
  owner->SetLast(this);
}

void CB_LLItem::InsertFirst(CB_LLList* list) {
  CB_LLList* owner = Detach(list);
  if (!owner) return;
  CB_LLItem* first = owner->mFirst;
  mNext = first;
  owner->SetFirst(this);
  if (first) first->mPrev = this;
}

void CB_LLItem::InsertBehind(CB_LLItem* item) {
  if (!item || item == this || !item->mOwner) return;
  // Must precede the read of item->mNext. Moving B behind A in A, B, C first joins A to C, then
  // puts B between them.
  Detach(item->mOwner);
  mPrev = item;
  mNext = item->mNext;
  item->mNext = this;
  if (mNext)
    mNext->mPrev = this;
  else
    mOwner->mLast = this;
}

void CB_LLItem::Unlink() {
  if (mOwner) {
    // An unlinked item never stays the cursor: the iteration goes on with its neighbour.
    if (mOwner->mCursor == this) mOwner->mCursor = mNext;
    if (mPrev)
      mPrev->mNext = mNext;
    else if (mOwner->mFirst == this)
      mOwner->mFirst = mNext;
    if (mNext)
      mNext->mPrev = mPrev;
    else if (mOwner->mLast == this)
      mOwner->mLast = mPrev;
  }
  mOwner = nullptr;
  mPrev = mNext = nullptr;
}

// Changes only this item's side; the neighbour's mNext stays as it was.
void CB_LLItem::SetPrev(CB_LLItem* item) {
  mPrev = item;
  if (!mOwner) {
    ZFK_TraceInfo(kNoOwner, __FILE__, __LINE__);
    return;
  }
  if (!mNext) mOwner->SetLast(this);
}

void CB_LLItem::SetNext(CB_LLItem* item) {
  mNext = item;
  if (!mOwner) {
    ZFK_TraceInfo(kNoOwner, __FILE__, __LINE__);
    return;
  }
  if (!mPrev) mOwner->SetFirst(this);
}

CB_LLList::~CB_LLList() { DeleteFirst(-1); }

void CB_LLList::SetFirst(CB_LLItem* item) {
  mFirst = item;
  if (!mLast) mLast = item;
}

void CB_LLList::SetLast(CB_LLItem* item) {
  mLast = item;
  if (!mFirst) mFirst = item;
}

CB_LLItem* CB_LLList::Next() {
  CB_LLItem* item = mCursor;
  // The cursor moves on before the item is handed out, so the caller may delete that item and go
  // on.
  if (item) mCursor = item->GetNext();
  return item;
}

// Takes over the shared cursor, so it ends an iteration in progress; a negative n leaves the
// cursor alone.
CB_LLItem* CB_LLList::GetNth(int32 n) {
  if (n < 0) return nullptr;
  Rewind();
  CB_LLItem* item = nullptr;
  for (int32 i = 0; i <= n; ++i) {
    item = Next();
    if (!item) return nullptr;
  }
  return item;
}

int32 CB_LLList::Count() {
  int32 count = 0;
  for (CB_LLItem* item = mFirst; item; item = item->GetNext()) ++count;
  mCursor = nullptr;
  return count;
}

void CB_LLList::DeleteFirst(int32 n) {
  // A negative n is never counted down, so -1 runs until the list is empty.
  while (mFirst && n != 0) {
    delete mFirst;  // the item's destructor unlinks it
    if (n > 0) --n;
  }
}

CB_AllocationList::~CB_AllocationList() {
  CB_LLItem* item = first;
  while (item) {
    // Saved first, because an item's destructor unlinks it from a CB_LLList only and does not move
    // this head's first.
    CB_LLItem* next = item->GetNext();
    delete item;
    item = next;
  }
}
