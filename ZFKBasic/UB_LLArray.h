#pragma once
// The typed item tree: an ordered list of items, each a signed 32-bit id (not unique: every
// lookup takes the first match) and a value of one type code; arrays nest. Its binary form
// (big-endian behind the stream header) is the format of every stored or sent tree; it also has
// an XML form (numbers, texts and sub-arrays) and a one-line-per-item text dump.
#include "UZFKObject.h"
#include "UZFKTypes.h"
#include "UB_LLList.h"
#include "UString.h"
#include "UWString.h"
#include "UStreamHandle.h"

#include <vector>

class CStream;
class CFile;
class COS_Handle;
class CB_LLArray;
class CB_LLResArray;
struct _mxml_node_s;

// Type codes of the item tree; 1001 is not a type but the end marker of an array.
enum : int32 {
  kLLType_int16 = 1,
  kLLType_uint16 = 2,
  kLLType_int32 = 3,
  kLLType_uint32 = 4,
  kLLType_CString = 5,
  kLLType_CWString = 7,
  kLLType_ResArray = 500,
  kLLType_Array = 1000,
  kLLType_ArrayEnd = 1001,
  kLLType_StreamHandle = 1500,
  kLLType_xrect32 = 1501,
  kLLType_xrectfix = 1502
};

struct xrect32 {
  int32 top, left, bottom, right;
};
struct xrectfix {
  double top, left, bottom, right;
  // A side as stored and dumped: truncated toward zero, clamped to the int32 range.
  static int32 Truncate(double side) {
    if (side != side) return 0;
    if (side >= 2147483647.0) return INT32_MAX;
    if (side <= -2147483648.0) return INT32_MIN;
    return static_cast<int32>(side);
  }
};

// The value of an item; one class per type code. Slot order is a contract.
class CB_LLValue {
public:
  virtual ~CB_LLValue();
  virtual int32 GetType() = 0;
  virtual void* GetData() = 0;                 // the payload object
  virtual int16 ReadFrom(CStream& stream) = 0; // the payload only; 1/0
  virtual int16 WriteTo(CStream& stream) = 0;  // the type code, then the payload; 1/0
};

// An item of an array: id and value. Slot order is a contract.
class CB_LLArrayItem : public CB_LLItem {
public:
  CB_LLArrayItem() : mID(0) {}
  ~CB_LLArrayItem() override;
  virtual void SetID(int32 id) { mID = id; }
  virtual int32 GetID() { return mID; }
  virtual int32 GetType();
  virtual int16 ReadFrom(CStream& stream);  // payload, then id; 1/0
  virtual int16 WriteTo(CStream& stream);   // value (type and payload), then id; 1/0

  virtual CB_LLValue* GetValue() = 0;

  // A new free item of the type code, null for an invalid code or when memory is short.
  static CB_LLArrayItem* New(int32 type);
  static bool IsValidType(int32 type);

protected:
  int32 mID;
};

class CB_LLArray : public CB_LLList {
public:
  CB_LLArray();
  CB_LLArray(const CB_LLArray& src);  // deep copy through the binary form
  explicit CB_LLArray(CString& path); // reads the file when it exists
  ~CB_LLArray() override;  // no recursion per level: sub-arrays hand their items up first
  CB_LLArray& operator=(const CB_LLArray&) = delete;

  // Insertion array: adders append to the current one; everything else works on this array.
  void EnterArray(CB_LLArray* sub);
  int16 LeaveArray();  // 1, or 0 (and back to this array) when nothing was entered

  // Adding.
  CString* AddCStringItem(int32 id, const char* text);
  int16 AddCString(int32 id, const char* text);
  CWString* AddCWStringItem(int32 id, const uchar16* text);
  CStreamHandle* AddStreamHandleItem(int32 id, COS_Handle& bytes);
  COS_Handle* AddStreamHandle(int32 id, COS_Handle& bytes);
  int16 AddInt32(int32 id, int32 value);
  xrect32* AddRect(int32 id, int32 top, int32 left, int32 bottom, int32 right);
  // Null (last error 29007) when the current array is kMaxDepth deep already.
  CB_LLArray* AddCB_LLArray(int32 id, int16 bEnter);

  // Replacing: delete the item with the id here, add the new one to the current array; 1/0.
  int16 SetCString(int32 id, CString& text);
  int16 SetCStringText(int32 id, const char* text);
  int16 SetCWString(int32 id, CWString& text);
  int16 SetCWStringText(int32 id, const uchar16* text);
  int16 SetInt32(int32 id, int32 value);
  int16 SetStreamHandle(int32 id, COS_Handle& bytes);
  int16 SetRect(int32 id, int32 top, int32 left, int32 bottom, int32 right);
  // The first item with the id (in this array) becomes an int32 item holding value, where it
  // stands; appended to this array when there is none. 1/0.
  int16 ReplaceInt32(int32 id, int32 value);

  // Finding and reading (first item with the id, in this array only).
  CB_LLArrayItem* FindItem(int32 id);
  CB_LLArrayItem* FindItemOfType(int32 id, int32 type);
  CB_LLArray* GetCB_LLArray(int32 id);
  CString* GetAsCString(int32 id);
  CWString* GetAsCWString(int32 id);
  const char* GetCStringText(int32 id);      // "" when missing or another type
  const uchar16* GetCWStringText(int32 id);  // L"" when missing or another type
  int16 GetCString(int32 id, CString& out);
  int16 GetCWString(int32 id, CWString& out);
  CB_LLArray* GetOrAddCB_LLArray(int32 id);
  CB_LLValue* GetInt32Ptr(int32 id);
  int16 GetStreamHandle(int32 id, COS_Handle& out);
  int16 GetRect(int32 id, int32& top, int32& left, int32& bottom, int32& right);
  int16 GetAsText(int32 id, CString& out);
  template <typename T> T GetValue(int32 id, T defaultValue);

  // Iterating sub-arrays from the cursor (id 0: any id).
  CB_LLArrayItem* GetNextArrayItem(int32 id, int32* outId);
  CB_LLArray* GetNextCB_LLArray(int32 id, int32* outId);

  // Deleting.
  int16 DeleteItem(int32 id);
  int16 DeleteItems(int32 id);
  int16 DeleteCB_LLArray(CB_LLArray* sub);

  // Copying (free items, linked into no array).
  CB_LLArrayItem* CloneAsItem(CB_LLArray* src);
  static CB_LLArrayItem* CloneArrayItem(CB_LLArrayItem* item);
  static CB_LLArrayItem* CloneItem(CB_LLArrayItem* item);

  // Binary form.
  // Items and end marker; 1/0 (0 also for a tree deeper than kMaxDepth, which no reader takes).
  [[nodiscard]] ZFKOk WriteItems(CStream& stream);
  // Appends the items up to the end marker (or, at the top level only, the end of the data).
  // 1, or 0 for bad or truncated data: every complete item read before the damage stays, also
  // inside a cut sub-array, which is kept when it holds any (under id 0 when its id was cut).
  [[nodiscard]] ZFKOk ReadItems(CStream& stream);
  // 0, -108 no stream, -47 cannot write, -39 a write failed; an existing file is replaced only
  // by a completely written one.
  [[nodiscard]] ZFKErr WriteToFile(const char* path, int16 bScramble);
  // 0; 29016 cannot open or bad header; -39 bad data (the complete items before the damage are
  // appended); -108 out of memory (the array is left as it was).
  [[nodiscard]] ZFKErr ReadFromFile(const char* path);
  // The same for a wide path, which keeps a folder of any letters.
  [[nodiscard]] ZFKErr WriteToFileW(CWString& path, int16 bScramble);
  [[nodiscard]] ZFKErr ReadFromFileW(CWString& path);
  // The same from bytes in memory (header and items): 0, 29016 bad header, -39 bad items.
  [[nodiscard]] ZFKErr ReadFromBytes(const void* bytes, int32 count);

  // XML form (ids, int32, CString and sub-arrays) and text dump. Control characters other than
  // TAB, LF and CR, which XML cannot carry, are written as the private-use characters U+E000
  // plus their code and read back as the bytes (no system code page holds those characters).
  [[nodiscard]] ZFKErr ToXMLString(CString& out);
  static int16 ToXMLElement(CB_LLArray* array, _mxml_node_s* parent);
  // 0, or -1 for a text that cannot be parsed whole (no "KVRoot", a number beyond 32 bits, too
  // deep, a byte-order mark inside, memory short): the array then stays as it was.
  [[nodiscard]] ZFKErr FromXMLString(CString& text);
  static int16 FromXMLElement(_mxml_node_s* node, CB_LLArray* target);
  static int16 FromXMLItem(_mxml_node_s* element, CB_LLArray* target);
  int16 Dump(CFile* file);
  static int16 DumpItem(CB_LLArrayItem* item, CFile* file);
  static int16 DumpLine(CString& text, CFile* file);

  // Deepest nesting (a tree's top array is level 1) that adding, writing and reading accept;
  // far beyond any stored tree.
  enum { kMaxDepth = 256 };
  int32 GetDepth();  // this array's level in the tree holding it
  // Set by the item whose value this array is; the depth is walked up through it.
  void SetHolder(CB_LLArrayItem* item) { mHolder = item; }

protected:
  CB_LLArrayItem* AddItem(int32 id, int32 type);  // to the current array; null when short
  CB_LLArray* Current() { return mCurrent ? mCurrent : this; }

private:
  static int16 FromXMLElementAt(_mxml_node_s* node, CB_LLArray* target, int depth);
  static int16 FromXMLItemAt(_mxml_node_s* element, CB_LLArray* target, int depth);

  void TakeItemsOf(CB_LLArray& other);  // moves all of other's items behind this array's
  ZFKErr ReadWhole(CStream& stream);    // ReadFromFile's reading of the items
  // The answer of a whole-file read (-108 short of memory, another code a failed read), else the
  // items read from its bytes.
  ZFKErr ReadFromReadBytes(ZFKErr readErr, COS_Handle& bytes);

  std::vector<CB_LLArray*> mPosStack;  // previous insertion arrays
  CB_LLArray* mCurrent;  // null: this array
  CB_LLArrayItem* mHolder = nullptr;
};

template <> int32 CB_LLArray::GetValue<int32>(int32 id, int32 defaultValue);

// A named sub-array with a resource type (type 500); made only by the binary reader.
class CB_LLResArray : public CB_LLArray {
public:
  CB_LLResArray() : mResType(0) {}
  CString& GetName() { return mName; }
  int32 GetResType() const { return mResType; }
  void SetResType(int32 type) { mResType = type; }

private:
  CString mName;
  int32 mResType;
};
