#pragma once
// Byte helpers for the item-tree tests: big-endian builders and stream/tree round trips.
#include "UB_LLArray.h"
#include "UStreamHandle.h"

#include <initializer_list>
#include <string>
#include <vector>

typedef std::vector<uint8> Bytes;

// Appends big-endian values and raw bytes: Be().U32(3).I32(-1).Text("ab").
class Be {
public:
  Be& U32(uint32 v) {
    for (int s = 24; s >= 0; s -= 8) mBytes.push_back(uint8(v >> s));
    return *this;
  }
  Be& I32(int32 v) { return U32(static_cast<uint32>(v)); }
  Be& U16(uint16 v) {
    mBytes.push_back(uint8(v >> 8));
    mBytes.push_back(uint8(v));
    return *this;
  }
  Be& Raw(std::initializer_list<uint8> bytes) {
    mBytes.insert(mBytes.end(), bytes);
    return *this;
  }
  Be& Raw(const Bytes& bytes) {
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // The type-5 / type-7 payload: u32 n, the bytes, NUL.
  Be& Text(const std::string& text) {
    U32(static_cast<uint32>(text.size() + 1));
    mBytes.insert(mBytes.end(), text.begin(), text.end());
    mBytes.push_back(0);
    return *this;
  }
  Be& Header(uint32 mode = 2) { return U32(1).U32(mode); }
  Be& End() { return U32(1001); }
  const Bytes& Get() const { return mBytes; }
  operator const Bytes&() const { return mBytes; }

private:
  Bytes mBytes;
};

// The tree's stream form (header, items, end marker).
inline Bytes StreamBytes(CB_LLArray& tree, uint32 mode = 0) {
  CStreamHandle stream(mode);
  stream.OpenWrite(nullptr);
  (void)tree.WriteItems(stream);  // a failed write shows in the bytes the caller compares
  return Bytes(stream.GetBytes(), stream.GetBytes() + stream.GetSize());
}

// Reads bytes (header and items) into tree; the ReadItems answer, or -1 for a bad header.
inline int ReadBytes(CB_LLArray& tree, const Bytes& bytes) {
  CStreamHandle stream;
  stream.SetBytes(bytes.data(), static_cast<int32>(bytes.size()));
  stream.OpenRead(nullptr);
  if (!stream.IsHeaderValid()) return -1;
  return tree.ReadItems(stream);
}

// A dialog description as the dialog engine stores it: id, key name, properties with a
// multilingual title, and item nodes with rectangles, flags and multilingual texts; plus one
// item of each other type the API can add.
inline void MakeDialogDescription(CB_LLArray& tree) {
  tree.AddInt32(1, 20002);
  tree.AddCString(2, "kMainDialog");
  tree.AddCB_LLArray(20, 1);
  tree.AddInt32(2, 0);
  tree.AddInt32(3, 1);
  tree.AddInt32(7, 640);
  tree.AddInt32(8, 480);
  tree.AddCB_LLArray(9, 1);
  tree.AddCString(1, "Bilder suchen");
  tree.AddCString(2, "Find pictures");
  tree.LeaveArray();
  tree.AddCString(17, "1.0");
  tree.LeaveArray();
  const char* keys[] = {"kList", "kNext_Btn", "kCancel_Btn"};
  for (int32 n = 0; n < 3; ++n) {
    tree.AddCB_LLArray(30, 1);
    tree.AddInt32(1, n + 1);
    tree.AddCString(2, keys[n]);
    tree.AddInt32(3, n == 0 ? 15 : 2);
    tree.AddInt32(4, 10 + 30 * n);
    tree.AddInt32(5, 10);
    tree.AddInt32(6, 30 + 30 * n);
    tree.AddInt32(7, 200);
    tree.AddCB_LLArray(20, 1);
    tree.AddCB_LLArray(21, 1);
    tree.AddCString(1, n == 0 ? "Liste" : "Weiter");
    tree.AddCString(2, n == 0 ? "List" : "Next");
    tree.LeaveArray();
    tree.LeaveArray();
    tree.AddInt32(200, 0x10);
    tree.LeaveArray();
  }
  tree.AddCWStringItem(40, L"Bilder \u00e4\u00f6\u00fc");
  tree.AddRect(41, 1, 2, 3, 4);
  COS_DisposeHandle bytes("\x01\x02\x03", 3);
  tree.AddStreamHandleItem(42, bytes);
}
