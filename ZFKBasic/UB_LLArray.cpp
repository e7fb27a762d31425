/*
 * Keeps a tree of typed values, each under an int32 key, and turns it into a binary stream and
 * back. An array is a list of items, an item holds one value object, and a value may itself be an
 * array, so reading and writing recurse through the values. Copies and clones take the same way
 * through a stream in memory. Adding goes to the insertion array that EnterArray and LeaveArray
 * move, while searching and deleting work on the array they are called on. Keys need not be
 * unique: a search by key alone answers the first match.
 */
#include "UB_LLArray.h"
#include "UB_SlotPool.h"

#include "UStream.h"
#include "UStreamHandle.h"
#include "UFile.h"
#include "UOS_Handle.h"
#include "UOS_FileSystem.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"
#include "UStringTools.h"
#include "UZFK_FileTools.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Nesting depths of the binary reader and writer on this thread: sub-arrays go by recursion.
thread_local int sReadDepth = 0;
thread_local int sWriteDepth = 0;

// Counts one level for as long as the object lives, so each early return in ReadItems and
// WriteItems takes its level back.
class CNesting {
public:
  explicit CNesting(int& depth) : mDepth(depth) { ++mDepth; }
  ~CNesting() { --mDepth; }
  int Level() const { return mDepth; }

private:
  int& mDepth;
};

template <int32 kType>
class CTypedValue : public CB_LLValue {
public:
  int32 GetType() override { return kType; }
};

// The number types differ only in width and type code. Values travel as unsigned numbers of the
// same width and are cast back: an int16 of -1 is written as 65535 and read as -1 again.
template <typename T, int32 kType>
class CNumberValue : public CTypedValue<kType> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override {
    if (sizeof(T) == 2) {
      uint16 v;
      if (!stream.ReadUInt16(v)) return 0;
      mValue = static_cast<T>(v);
    } else {
      uint32 v;
      if (!stream.ReadUInt32(v)) return 0;
      mValue = static_cast<T>(v);
    }
    return 1;
  }
  // WriteTo puts the type code in front of the value, but ReadFrom does not expect it: the reader
  // has already consumed the code to choose the class. The other value classes keep the same
  // split.
  int16 WriteTo(CStream& stream) override {
    if (!stream.WriteUInt32(kType)) return 0;
    return sizeof(T) == 2 ? stream.WriteUInt16(static_cast<uint16>(mValue))
                          : stream.WriteUInt32(static_cast<uint32>(mValue));
  }
  bool Failed() const { return false; }

private:
  T mValue = 0;
};

class CStringValue : public CTypedValue<kLLType_CString> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override {
    return mValue.ReadFrom(&stream);  // the count is checked against the remaining bytes
  }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kLLType_CString) && mValue.WriteTo(&stream);
  }
  bool Failed() const { return mValue.mConstructFailed != 0; }

private:
  CString mValue;
};

class CWStringValue : public CTypedValue<kLLType_CWString> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override {
    return mValue.ReadFrom(&stream);  // the count is checked against the remaining bytes
  }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kLLType_CWString) && mValue.WriteTo(&stream);
  }
  bool Failed() const { return mValue.mConstructFailed != 0; }

private:
  CWString mValue;
};

// A sub-array as a value. ReadItems and WriteItems call back into this class for deeper levels,
// which is why they count their nesting.
class CArrayValue : public CTypedValue<kLLType_Array> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override { return mValue.ReadItems(stream); }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kLLType_Array) && mValue.WriteItems(stream);
  }
  bool Failed() const { return mValue.mConstructFailed != 0; }

private:
  CB_LLArray mValue;
};

class CResArrayValue : public CTypedValue<kLLType_ResArray> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override {
    int32 type;
    // The name and the resource type follow the end marker of the items, so they can only be read
    // once ReadItems has stopped exactly there. The order must match WriteTo.
    if (!mValue.ReadItems(stream) || !mValue.GetName().ReadFrom(&stream) ||
        !stream.ReadInt32(type))
      return 0;
    mValue.SetResType(type);
    return 1;
  }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kLLType_ResArray) && mValue.WriteItems(stream) &&
           mValue.GetName().WriteTo(&stream) && stream.WriteInt32(mValue.GetResType());
  }
  bool Failed() const { return mValue.mConstructFailed != 0 || mValue.GetName().mConstructFailed; }

private:
  mutable CB_LLResArray mValue;
};

class CStreamValue : public CTypedValue<kLLType_StreamHandle> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override { return mValue.ReadFrom(stream); }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kLLType_StreamHandle) && mValue.WriteTo(stream);
  }
  bool Failed() const { return mValue.mConstructFailed != 0; }

private:
  CStreamHandle mValue;
};

// Both rectangle kinds are stored as four int32 in the order top, left, bottom, right. What
// Truncate drops when writing is gone after a round trip, and that includes copies made through a
// stream.
template <typename R, int32 kType>
class CRectValue : public CTypedValue<kType> {
public:
  void* GetData() override { return &mValue; }
  int16 ReadFrom(CStream& stream) override {
    int32 s[4];
    for (int i = 0; i < 4; ++i)
      if (!stream.ReadInt32(s[i])) return 0;
    mValue.top = s[0];
    mValue.left = s[1];
    mValue.bottom = s[2];
    mValue.right = s[3];
    return 1;
  }
  int16 WriteTo(CStream& stream) override {
    return stream.WriteUInt32(kType) && stream.WriteInt32(xrectfix::Truncate(mValue.top)) &&
           stream.WriteInt32(xrectfix::Truncate(mValue.left)) &&
           stream.WriteInt32(xrectfix::Truncate(mValue.bottom)) &&
           stream.WriteInt32(xrectfix::Truncate(mValue.right));
  }
  bool Failed() const { return false; }

private:
  R mValue{};
};

// The sub-array an item holds (types 1000 and 500), or null.
CB_LLArray* SubArrayOf(CB_LLArrayItem* item) {
  // The data pointer is a void pointer, so a resource array is taken as its base class without
  // adjustment; CB_LLArray has to stay at the start of CB_LLResArray.
  int32 type = item->GetType();
  return type == kLLType_Array || type == kLLType_ResArray
             ? static_cast<CB_LLArray*>(item->GetValue()->GetData())
             : nullptr;
}

// One item class per value class; the value lives inside the item, the item in the pool.
template <class V>
class CItem : public CB_LLArrayItem, public CB_SlotPooled<CItem<V>> {
public:
  CItem() {
    // Tells the sub-array which item holds it, the link GetDepth climbs. The call is possible here
    // because the value member is already constructed when this body runs.
    if (CB_LLArray* sub = SubArrayOf(this)) sub->SetHolder(this);
  }
  CB_LLValue* GetValue() override { return &mValue; }
  bool Failed() const { return mValue.Failed(); }

private:
  V mValue;
};

template <class V>
CB_LLArrayItem* NewItem() {
  CItem<V>* item = new (std::nothrow) CItem<V>;
  // ReadWhole compares this count before and after reading to tell a lack of memory from damaged
  // data, so a failed item has to be counted too.
  if (!item) COS_Handle::NoteFailedAllocation();
  // An item whose value could not be set up is deleted at once; callers get either a usable item
  // or null with the last error set.
  if (item && item->Failed()) {
    delete item;
    item = nullptr;
  }
  if (!item) ZFK_SetLastError(errNewFailed);
  return item;
}

// The only way from an item to its typed data: null for a missing item or another type. T has to
// be the class that belongs to the type code, because the cast from the void pointer checks
// nothing.
template <class T>
T* DataOf(CB_LLArrayItem* item, int32 type) {
  return item && item->GetType() == type ? static_cast<T*>(item->GetValue()->GetData()) : nullptr;
}

}  // namespace

// ---- values and items ------------------------------------------------------------------------

CB_LLValue::~CB_LLValue() {}

CB_LLArrayItem::~CB_LLArrayItem() {}

int32 CB_LLArrayItem::GetType() { return GetValue()->GetType(); }

// The key comes behind the value, so it is still unread when the value fails. WriteTo keeps the
// same order, with the type code in front of both.
int16 CB_LLArrayItem::ReadFrom(CStream& stream) {
  return GetValue()->ReadFrom(stream) && stream.ReadInt32(mID);
}

int16 CB_LLArrayItem::WriteTo(CStream& stream) {
  return GetValue()->WriteTo(stream) && stream.WriteInt32(mID);
}

// Has to list the same types as New. ReadItems asks here first, so a type known only to New would
// make a stream holding it unreadable.
bool CB_LLArrayItem::IsValidType(int32 type) {
  switch (type) {
    case kLLType_int16: case kLLType_uint16: case kLLType_int32: case kLLType_uint32:
    case kLLType_CString: case kLLType_CWString: case kLLType_ResArray: case kLLType_Array:
    case kLLType_StreamHandle: case kLLType_xrect32: case kLLType_xrectfix:
      return true;
    default:
      return false;
  }
}

// Creates an item that belongs to no list yet; until it is appended or inserted, the caller has to
// delete it. An unknown type gives null without an error being set.
CB_LLArrayItem* CB_LLArrayItem::New(int32 type) {
  switch (type) {
    case kLLType_int16: return NewItem<CNumberValue<int16, kLLType_int16>>();
    case kLLType_uint16: return NewItem<CNumberValue<uint16, kLLType_uint16>>();
    case kLLType_int32: return NewItem<CNumberValue<int32, kLLType_int32>>();
    case kLLType_uint32: return NewItem<CNumberValue<uint32, kLLType_uint32>>();
    case kLLType_CString: return NewItem<CStringValue>();
    case kLLType_CWString: return NewItem<CWStringValue>();
    case kLLType_ResArray: return NewItem<CResArrayValue>();
    case kLLType_Array: return NewItem<CArrayValue>();
    case kLLType_StreamHandle: return NewItem<CStreamValue>();
    case kLLType_xrect32: return NewItem<CRectValue<xrect32, kLLType_xrect32>>();
    case kLLType_xrectfix: return NewItem<CRectValue<xrectfix, kLLType_xrectfix>>();
    default: return nullptr;
  }
}

// ---- construction ----------------------------------------------------------------------------

CB_LLArray::CB_LLArray() : mCurrent(nullptr) {}

// A deep copy through a stream in memory, since an item can be linked into only one list. The
// insertion position is not taken over: the copy starts with itself as the insertion array. After
// a failure the array may hold part of the items, and mConstructFailed is the sign of it.
CB_LLArray::CB_LLArray(const CB_LLArray& src) : CZFKObject(), CB_LLList(), mCurrent(nullptr) {
  CStreamHandle stream;
  if (!stream.OpenWrite(nullptr) || !const_cast<CB_LLArray&>(src).WriteItems(stream) ||
      !stream.OpenRead(nullptr) || !ReadItems(stream)) {
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

CB_LLArray::CB_LLArray(CString& path) : mCurrent(nullptr) {
  CFile probe(path.Get());  // the path as the file layer resolves it
  // A file that does not exist is no failure: the array is simply empty. Only a file that is there
  // but cannot be read completely sets mConstructFailed, and the items read before the damage are
  // kept even then.
  if (GetFileAttributesW(OS_LongPathW(probe.GetPath()).c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ZFKErr err = ReadFromFile(path.Get());
  if (err) {
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    ZFK_SetLastError(err);
    mConstructFailed = 1;
  }
}

// Takes the tree apart without recursion. The items of a sub-array are moved to the end of this
// list before the item holding it is deleted, so each sub-array is empty when its own destructor
// runs and deep nesting costs no stack.
CB_LLArray::~CB_LLArray() {
  while (CB_LLItem* first = GetFirst()) {
    if (CB_LLArray* sub = SubArrayOf(static_cast<CB_LLArrayItem*>(first))) TakeItemsOf(*sub);
    delete first;
  }
}

// Appending an item here takes it out of the other list, so GetFirst yields the next one until
// none is left. The other array must not be this one, or the loop would not end. Nested arrays
// need no update, as their depth is worked out from the links.
void CB_LLArray::TakeItemsOf(CB_LLArray& other) {
  while (CB_LLItem* item = other.GetFirst()) item->AppendTo(this);
}

// Bounded, so a tree linked into itself cannot hold the walk.
int32 CB_LLArray::GetDepth() {
  // The top array has depth 1, a sub-array in it 2, and so on. An array whose item is in no list
  // also counts as 1, because the climb ends where there is no owner.
  int32 depth = 1;
  CB_LLArray* array = this;
  while (depth <= kMaxDepth && array->mHolder &&
         (array = dynamic_cast<CB_LLArray*>(array->mHolder->GetOwner())))
    ++depth;
  return depth;
}

// ---- insertion array -------------------------------------------------------------------------

void CB_LLArray::EnterArray(CB_LLArray* sub) {
  // Remembers the present insertion array so that LeaveArray can return to it. Entering A and then
  // B from the top leaves this array and A on the stack; the first leave goes back to A, the
  // second to the top.
  mPosStack.push_back(Current());
  mCurrent = sub;
}

int16 CB_LLArray::LeaveArray() {
  // Leaving more often than entering is harmless to the position: adding goes to this array again,
  // and the 0 tells the caller.
  if (mPosStack.empty()) {
    mCurrent = nullptr;
    return 0;
  }
  // Null stands for this array itself, so the stacked pointer to it is turned back into null.
  mCurrent = mPosStack.back() == this ? nullptr : mPosStack.back();
  mPosStack.pop_back();
  return 1;
}

// ---- adding ----------------------------------------------------------------------------------

CB_LLArrayItem* CB_LLArray::AddItem(int32 id, int32 type) {
  // The item is complete before it is linked, so a failed allocation leaves the list unchanged.
  CB_LLArrayItem* item = CB_LLArrayItem::New(type);
  if (!item) return nullptr;
  item->SetID(id);
  item->AppendTo(Current());
  return item;
}

CString* CB_LLArray::AddCStringItem(int32 id, const char* text) {
  CB_LLArrayItem* item = AddItem(id, kLLType_CString);
  CString* value = DataOf<CString>(item, kLLType_CString);
  // A null text is stored as an empty one, so the item exists either way.
  if (value) value->Assign(text ? text : "");
  return value;
}

int16 CB_LLArray::AddCString(int32 id, const char* text) { return AddCStringItem(id, text) ? 1 : 0; }

CWString* CB_LLArray::AddCWStringItem(int32 id, const uchar16* text) {
  CWString* value = DataOf<CWString>(AddItem(id, kLLType_CWString), kLLType_CWString);
  if (value && text) value->Assign(text);
  return value;
}

CStreamHandle* CB_LLArray::AddStreamHandleItem(int32 id, COS_Handle& bytes) {
  CB_LLArrayItem* item = AddItem(id, kLLType_StreamHandle);
  CStreamHandle* value = DataOf<CStreamHandle>(item, kLLType_StreamHandle);
  // Empty bytes give an item with an empty stream. If copying the bytes fails, the item already in
  // the list is removed again, so no item without its content stays behind.
  if (value && bytes.GetSize() > 0 && !value->SetBytes(bytes.GetData(), bytes.GetSize())) {
    delete item;
    return nullptr;
  }
  return value;
}

COS_Handle* CB_LLArray::AddStreamHandle(int32 id, COS_Handle& bytes) {
  CStreamHandle* value = AddStreamHandleItem(id, bytes);
  // The handle belongs to the item and lives only as long as it does.
  return value ? &value->GetHandle() : nullptr;
}

int16 CB_LLArray::AddInt32(int32 id, int32 value) {
  int32* data = DataOf<int32>(AddItem(id, kLLType_int32), kLLType_int32);
  if (!data) return 0;
  *data = value;
  return 1;
}

xrect32* CB_LLArray::AddRect(int32 id, int32 top, int32 left, int32 bottom, int32 right) {
  xrect32* rect = DataOf<xrect32>(AddItem(id, kLLType_xrect32), kLLType_xrect32);
  if (rect) *rect = xrect32{top, left, bottom, right};
  return rect;
}

CB_LLArray* CB_LLArray::AddCB_LLArray(int32 id, int16 bEnter) {
  // Checked at the insertion array, where the new one will hang. An array at depth kMaxDepth may
  // still hold values but no further sub-array, which keeps a tree built here within the limit of
  // WriteItems and ReadItems.
  if (Current()->GetDepth() >= kMaxDepth) {
    ZFK_SetLastError(errBadArgument);
    return nullptr;
  }
  CB_LLArray* sub = DataOf<CB_LLArray>(AddItem(id, kLLType_Array), kLLType_Array);
  // From here on, additions to this array go into the sub-array until LeaveArray is called.
  if (sub && bEnter) EnterArray(sub);
  return sub;
}

// ---- replacing -------------------------------------------------------------------------------

int16 CB_LLArray::SetCString(int32 id, CString& text) { return SetCStringText(id, text.Get()); }

int16 CB_LLArray::SetCStringText(int32 id, const char* text) {
  // The old item goes before the text is read, so the text must not point into that item. Only the
  // first item with the key is removed, and the new one is appended, so its place in the order
  // changes. Deletion works on this array and adding on the insertion array; they are the same
  // list while no sub-array is entered. The other Set methods work alike.
  DeleteItem(id);
  return AddCString(id, text);
}

int16 CB_LLArray::SetCWString(int32 id, CWString& text) { return SetCWStringText(id, text.Get()); }

int16 CB_LLArray::SetCWStringText(int32 id, const uchar16* text) {
  DeleteItem(id);
  return AddCWStringItem(id, text) ? 1 : 0;
}

int16 CB_LLArray::SetInt32(int32 id, int32 value) {
  DeleteItem(id);
  return AddInt32(id, value);
}

int16 CB_LLArray::SetStreamHandle(int32 id, COS_Handle& bytes) {
  DeleteItem(id);
  return AddStreamHandleItem(id, bytes) ? 1 : 0;
}

int16 CB_LLArray::SetRect(int32 id, int32 top, int32 left, int32 bottom, int32 right) {
  DeleteItem(id);
  return AddRect(id, top, left, bottom, right) ? 1 : 0;
}

// Unlike SetInt32 this keeps the item's place in the order, and it works on this array even while
// a sub-array is entered.
int16 CB_LLArray::ReplaceInt32(int32 id, int32 value) {
  CB_LLArrayItem* old = FindItem(id);
  if (int32* data = DataOf<int32>(old, kLLType_int32)) {
    *data = value;
    return 1;
  }
  // The new item is created before the old one is touched, so a lack of memory leaves the array as
  // it was.
  CB_LLArrayItem* item = CB_LLArrayItem::New(kLLType_int32);
  if (!item) return 0;
  item->SetID(id);
  *DataOf<int32>(item, kLLType_int32) = value;
  if (old) {
    // Inserting behind the old item and then deleting that one puts the new item exactly in its
    // place.
    item->InsertBehind(old);
    delete old;
  } else {
    item->AppendTo(this);
  }
  return 1;
}

// ---- finding and reading ---------------------------------------------------------------------
// The searches walk the links themselves, so the shared cursor is never moved.

CB_LLArrayItem* CB_LLArray::FindItem(int32 id) {
  for (CB_LLItem* i = GetFirst(); i; i = i->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    if (item->GetID() == id) return item;
  }
  return nullptr;
}

// Passes over items that have the key but another type, where FindItem would stop at the first of
// them.
CB_LLArrayItem* CB_LLArray::FindItemOfType(int32 id, int32 type) {
  for (CB_LLItem* i = GetFirst(); i; i = i->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    if (item->GetID() == id && item->GetType() == type) return item;
  }
  return nullptr;
}

CB_LLArray* CB_LLArray::GetCB_LLArray(int32 id) {
  // Looks at the first item with the key only: if that has another type, the answer is null even
  // when a sub-array with the same key follows.
  return DataOf<CB_LLArray>(FindItem(id), kLLType_Array);
}

CString* CB_LLArray::GetAsCString(int32 id) { return DataOf<CString>(FindItem(id), kLLType_CString); }

CWString* CB_LLArray::GetAsCWString(int32 id) {
  return DataOf<CWString>(FindItem(id), kLLType_CWString);
}

const char* CB_LLArray::GetCStringText(int32 id) {
  CString* text = GetAsCString(id);
  // A missing or differently typed item reads as empty text, so the result needs no null check.
  // Otherwise the pointer leads into the item and is valid only while that text stays unchanged.
  return text ? text->Get() : "";
}

const uchar16* CB_LLArray::GetCWStringText(int32 id) {
  CWString* text = GetAsCWString(id);
  return text ? text->Get() : L"";
}

int16 CB_LLArray::GetCString(int32 id, CString& out) {
  CString* text = GetAsCString(id);
  // When nothing is found the output keeps its old content, so a caller can fill in a default
  // beforehand.
  if (!text) return 0;
  out.Assign(text->Get());
  return 1;
}

int16 CB_LLArray::GetCWString(int32 id, CWString& out) {
  CWString* text = GetAsCWString(id);
  if (!text) return 0;
  out.Assign(*text);
  return 1;
}

// The first sub-array with the id is answered even behind a first item of another type, so a
// wrong-typed item makes the tree grow by one sub-array once, not on every call.
CB_LLArray* CB_LLArray::GetOrAddCB_LLArray(int32 id) {
  CB_LLArray* sub = DataOf<CB_LLArray>(FindItemOfType(id, kLLType_Array), kLLType_Array);
  return sub ? sub : AddCB_LLArray(id, 0);
}

// Answers the value object, not the number: the int32 itself is reached through its GetData.
CB_LLValue* CB_LLArray::GetInt32Ptr(int32 id) {
  CB_LLArrayItem* item = FindItem(id);
  return item && item->GetType() == kLLType_int32 ? item->GetValue() : nullptr;
}

int16 CB_LLArray::GetStreamHandle(int32 id, COS_Handle& out) {
  CStreamHandle* value = DataOf<CStreamHandle>(FindItem(id), kLLType_StreamHandle);
  if (!value) return 0;
  // An empty stream counts as found, but the output handle is left as it is.
  if (value->GetSize() == 0) return 1;
  return out.SetFromBytes(value->GetBytes(), value->GetSize(), 0) ? 1 : 0;
}

int16 CB_LLArray::GetRect(int32 id, int32& top, int32& left, int32& bottom, int32& right) {
  xrect32* rect = DataOf<xrect32>(FindItem(id), kLLType_xrect32);
  if (!rect) return 0;
  top = rect->top;
  left = rect->left;
  bottom = rect->bottom;
  right = rect->right;
  return 1;
}

int16 CB_LLArray::GetAsText(int32 id, CString& out) {
  CB_LLArrayItem* item = FindItem(id);
  if (!item) return 0;
  // From here on the output is changed even if the answer is 0: a type without a text form leaves
  // it empty, while a missing key leaves it alone.
  out.Assign("");
  void* data = item->GetValue()->GetData();
  // Room enough for the longest number, -2147483648, with its 11 characters and the closing zero.
  char number[16];
  switch (item->GetType()) {
    case kLLType_int16: snprintf(number, sizeof number, "%d", *static_cast<int16*>(data)); break;
    case kLLType_uint16: snprintf(number, sizeof number, "%u", *static_cast<uint16*>(data)); break;
    case kLLType_int32: snprintf(number, sizeof number, "%ld", long(*static_cast<int32*>(data))); break;
    case kLLType_uint32:
      snprintf(number, sizeof number, "%lu", (unsigned long)*static_cast<uint32*>(data));
      break;
    case kLLType_CString: out.Assign(static_cast<CString*>(data)->Get()); return 1;
    case kLLType_CWString: {
      CWString copy(*static_cast<CWString*>(data));  // the narrow view is made on a copy
      out.Assign(copy.GetAnsi());
      return 1;
    }
    default: return 0;
  }
  out.Assign(number);
  return 1;
}

// Reads a number from whichever number or text type the item has. The default is answered for a
// missing key, a type that has no number, and a text that ZFK_DigitsDecimal does not accept.
template <>
int32 CB_LLArray::GetValue<int32>(int32 id, int32 defaultValue) {
  CB_LLArrayItem* item = FindItem(id);
  if (!item) {
    ZFK_TraceInfo("fName does not exist!", __FILE__, __LINE__);
    return defaultValue;
  }
  void* data = item->GetValue()->GetData();
  int32 value = defaultValue;
  switch (item->GetType()) {
    case kLLType_int32: return *static_cast<int32*>(data);
    // Values above 2147483647 come out negative: 4294967295 becomes -1.
    case kLLType_uint32: return static_cast<int32>(*static_cast<uint32*>(data));
    case kLLType_int16: return *static_cast<int16*>(data);
    case kLLType_uint16: return *static_cast<uint16*>(data);
    case kLLType_CString:
      return ZFK_DigitsDecimal(static_cast<CString*>(data)->Get(), value) ? value : defaultValue;
    case kLLType_CWString:
      return ZFK_DigitsDecimal(static_cast<CWString*>(data)->Get(), value) ? value : defaultValue;
    default:
      ZFK_TraceInfo("wrong datatype!", __FILE__, __LINE__);
      ZFK_TraceInfo("fName does not exist!", __FILE__, __LINE__);
      return defaultValue;
  }
}

// ---- iterating -------------------------------------------------------------------------------

CB_LLArrayItem* CB_LLArray::GetNextArrayItem(int32 id, int32* outId) {
  // Goes on from the list's shared cursor, and items that do not match are passed for good. Other
  // code that moves the cursor during such a loop changes what comes next; the Find and Get
  // methods by key do not. Key 0 matches every sub-array, so the caller learns the actual key
  // through outId.
  while (CB_LLItem* i = Next()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    if (item->GetType() == kLLType_Array && (id == 0 || item->GetID() == id)) {
      if (outId) *outId = item->GetID();
      return item;
    }
  }
  return nullptr;
}

CB_LLArray* CB_LLArray::GetNextCB_LLArray(int32 id, int32* outId) {
  return DataOf<CB_LLArray>(GetNextArrayItem(id, outId), kLLType_Array);
}

// ---- deleting --------------------------------------------------------------------------------
// Deleting an item unlinks it, and unlinking moves the cursor off it.

int16 CB_LLArray::DeleteItem(int32 id) {
  // Removes the first match only; DeleteItems repeats this until the key is gone and answers 1
  // even if there was none.
  CB_LLArrayItem* item = FindItem(id);
  if (!item) return 0;
  delete item;
  return 1;
}

int16 CB_LLArray::DeleteItems(int32 id) {
  while (DeleteItem(id)) {
  }
  return 1;
}

int16 CB_LLArray::DeleteCB_LLArray(CB_LLArray* sub) {
  for (CB_LLItem* i = GetFirst(); i;) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    // The next item is fetched before the current one may be deleted, as its links are gone
    // afterwards.
    i = i->GetNext();
    if (DataOf<CB_LLArray>(item, kLLType_Array) == sub) delete item;
  }
  return 1;
}

// ---- copying ---------------------------------------------------------------------------------

CB_LLArrayItem* CB_LLArray::CloneAsItem(CB_LLArray* src) {
  if (!src) src = this;
  CStreamHandle stream;
  CB_LLArrayItem* item = CB_LLArrayItem::New(kLLType_Array);
  if (!item) return nullptr;
  CB_LLArray* copy = DataOf<CB_LLArray>(item, kLLType_Array);
  if (!stream.OpenWrite(nullptr) || !src->WriteItems(stream) || !stream.OpenRead(nullptr) ||
      !copy->ReadItems(stream)) {
    delete item;
    return nullptr;
  }
  // The copy has no key of its own yet, and -1 marks that. It is in no list either: the caller
  // sets the key and appends or deletes it.
  item->SetID(-1);
  return item;
}

CB_LLArrayItem* CB_LLArray::CloneArrayItem(CB_LLArrayItem* item) {
  CB_LLArray* sub = DataOf<CB_LLArray>(item, kLLType_Array);
  if (!sub) return nullptr;
  CB_LLArrayItem* copy = sub->CloneAsItem(sub);
  // Takes over the key, which CloneAsItem cannot know, because it sees only the array and not the
  // item around it.
  if (copy) copy->SetID(item->GetID());
  return copy;
}

CB_LLArrayItem* CB_LLArray::CloneItem(CB_LLArrayItem* item) {
  if (!item) return nullptr;
  // Only these six types are cloned; for the others, among them the 16-bit numbers, the rectangles
  // and resource arrays, the answer is null.
  switch (item->GetType()) {
    case kLLType_int32: case kLLType_uint32: case kLLType_CString: case kLLType_CWString:
    case kLLType_Array: case kLLType_StreamHandle:
      break;
    default:
      return nullptr;
  }
  CStreamHandle stream;
  uint32 type;
  // WriteTo starts with the type code, so it has to be read here before ReadFrom can take the
  // rest. That rest ends with the key, which the copy therefore keeps.
  if (!stream.OpenWrite(nullptr) || !item->WriteTo(stream) || !stream.OpenRead(nullptr) ||
      !stream.ReadUInt32(type))
    return nullptr;
  CB_LLArrayItem* copy = CB_LLArrayItem::New(static_cast<int32>(type));
  if (copy && !copy->ReadFrom(stream)) {
    delete copy;
    copy = nullptr;
  }
  return copy;
}

// ---- binary form -----------------------------------------------------------------------------

ZFKOk CB_LLArray::WriteItems(CStream& stream) {
  CNesting depth(sWriteDepth);
  // Ends the recursion in a tree nested too deeply. The 0 travels up through all levels, so the
  // whole write fails instead of leaving out a branch.
  if (depth.Level() > kMaxDepth) return 0;
  for (CB_LLItem* i = GetFirst(); i; i = i->GetNext())
    if (!static_cast<CB_LLArrayItem*>(i)->WriteTo(stream)) return 0;
  // The end marker is written even for an empty array. With one int32 item the output is the type
  // code, the number, the key and this marker.
  return stream.WriteUInt32(kLLType_ArrayEnd);
}

// Only the top level may end with the data instead of its end marker; a sub-array that runs
// into the end of the data is truncated, and so is the item holding it.
ZFKOk CB_LLArray::ReadItems(CStream& stream) {
  CNesting depth(sReadDepth);
  if (depth.Level() > kMaxDepth) return 0;
  while (stream.GetRemaining() > 0) {
    uint32 type;
    if (!stream.ReadUInt32(type)) return 0;
    if (type == kLLType_ArrayEnd) return 1;
    // An unknown type ends the reading, because without its class the length of the value is
    // unknown and the next item cannot be found.
    if (!CB_LLArrayItem::IsValidType(static_cast<int32>(type))) return 0;
    CB_LLArrayItem* item = CB_LLArrayItem::New(static_cast<int32>(type));
    if (!item) return 0;
    int16 read = item->ReadFrom(stream);
    CB_LLArray* sub = SubArrayOf(item);
    // Saves what can be saved from damaged data: a sub-array that failed halfway is kept if it
    // holds at least one item. If the data breaks off in the second item of the third sub-array,
    // the first two remain whole and the third keeps its first item. The failure is still reported
    // below.
    if (read || (sub && sub->GetFirst()))
      item->AppendTo(this);
    else
      delete item;
    if (!read) return 0;
  }
  // Reached only when the data ran out without an end marker. Level 1 is the array the reading
  // began with, for which that is accepted.
  return depth.Level() == 1 ? 1 : 0;
}

// The tree is written to memory first and the file written in one go; CFile puts the new file
// in place of an existing one only after it was written and closed completely.
ZFKErr CB_LLArray::WriteToFile(const char* path, int16 bScramble) {
  ZFK_LOG_ENTRY(kLogSrcFileIO, "CB_LLArray::WriteToFile");
  ZFKErr err = errNoErr;
  CStreamHandle stream(bScramble ? uint32(CStream::kModeScrambled) : 0u);
  CFile file(path);
  if (stream.mConstructFailed || file.mConstructFailed) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    err = errMemory;
  } else if (!stream.OpenWrite(nullptr) || !WriteItems(stream)) {
    err = errEndOfFile;
  } else if (file.OpenReplace()) {
    err = errWritePermission;
  } else {
    int32 count = stream.GetSize();
    // If writing fails, Close is not called, and the incomplete file does not replace the old one.
    if (file.Write(count, stream.GetBytes()) || file.Close()) err = errEndOfFile;
    file.Discard();  // after a failed write: the old file stays as it was
  }
  ZFK_LOG_LEAVE(kLogSrcFileIO, "CB_LLArray::WriteToFile");
  return err;
}

// Read into a fresh array first: the items reach this one unless memory ran short.
ZFKErr CB_LLArray::ReadWhole(CStream& stream) {
  // On a lack of memory this array stays unchanged and the partial result goes away with the local
  // one. On damaged data the readable items are taken over and errEndOfFile is answered. Items
  // already in this array remain, and the new ones follow them.
  CB_LLArray read;
  uint32 failures = COS_Handle::CountFailedAllocations();
  int16 ok = read.ReadItems(stream);
  if (!ok && COS_Handle::CountFailedAllocations() != failures) return errMemory;
  TakeItemsOf(read);
  return ok ? errNoErr : errEndOfFile;
}

ZFKErr CB_LLArray::ReadFromFile(const char* path) {
  ZFK_LOG_ENTRY(kLogSrcFileIO, "CB_LLArray::ReadFromFile");
  ZFKErr err = errNoErr;
  CFile file(path);
  if (file.mConstructFailed) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    err = errMemory;
  } else if (file.Open(1)) {
    // A file that cannot be opened gives the same error as one with a bad header, so callers
    // cannot tell the two apart by the code.
    err = errBadStreamHeader;
  } else {
    // The whole file is read at once and parsed in memory.
    COS_DisposeHandle bytes;
    ZFKErr readErr = file.ReadAll(bytes);
    file.Close();
    err = ReadFromReadBytes(readErr, bytes);
  }
  if (err) ZFK_SetLastError(err);
  ZFK_LOG_LEAVE(kLogSrcFileIO, "CB_LLArray::ReadFromFile");
  return err;
}

// Shared by both file readers, so that a lack of memory keeps its own code and other read errors
// become errEndOfFile, the code for truncated data.
ZFKErr CB_LLArray::ReadFromReadBytes(ZFKErr readErr, COS_Handle& bytes) {
  if (readErr == errMemory) return errMemory;
  if (readErr) return errEndOfFile;
  return ReadFromBytes(bytes.GetData(), bytes.GetSize());
}

ZFKErr CB_LLArray::WriteToFileW(CWString& path, int16 bScramble) {
  CStreamHandle stream(bScramble ? uint32(CStream::kModeScrambled) : 0u);
  if (stream.mConstructFailed) return errMemory;
  if (!stream.OpenWrite(nullptr) || !WriteItems(stream)) return errEndOfFile;
  // Any failure of the file step is answered as errWritePermission, whatever its cause.
  return ZFK_WriteHandleToFileW(path, stream.GetHandle()) ? errWritePermission : errNoErr;
}

ZFKErr CB_LLArray::ReadFromFileW(CWString& path) {
  COS_DisposeHandle bytes;
  ZFKErr readErr = ZFK_ReadFileToHandleW(path, bytes);
  // A missing file gets the code ReadFromFile gives when it cannot open one, so both path forms
  // answer alike.
  ZFKErr err = readErr == errFileNotFound ? ZFKErr(errBadStreamHeader) : ReadFromReadBytes(readErr, bytes);
  if (err) ZFK_SetLastError(err);
  return err;
}

ZFKErr CB_LLArray::ReadFromBytes(const void* bytes, int32 count) {
  CStreamHandle stream;
  if (stream.mConstructFailed || !stream.SetBytes(bytes, count)) return errMemory;
  stream.OpenRead(nullptr);
  // The header is checked before the first item is read, so foreign data is refused without
  // changing this array.
  if (!stream.IsHeaderValid()) return errBadStreamHeader;
  return ReadWhole(stream);
}
