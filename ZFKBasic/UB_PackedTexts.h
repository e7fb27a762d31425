#pragma once
// CB_PackedTexts: numbered texts kept in one exactly sized block, each ended by a zero, in
// order of their numbers, as far as the last one set. For the masses of small texts a dialog
// keeps per row or per picture: a framework string holds its inline room (32 or 128 bytes) and
// a heap block beside it for a longer text, whatever it holds. The block comes from the slot
// pool, which gives it back to the system with the dialog that held it. A text holds no zero of
// its own.
#include <algorithm>
#include <new>
#include <string>

#include "UB_SlotPool.h"
#include "UZFKTypes.h"

template <typename Unit>
class CB_PackedTexts {
public:
  // The text, an empty one for a text never set; valid until the next Set.
  const Unit* Get(int32 fNumber) const {
    size_t at = Start(fNumber);
    return at == Block::npos ? kEmpty : mUnits.c_str() + at;
  }
  // 0 when memory runs out (the texts stay as they were). The block is made anew at its exact
  // size: a string grown in place keeps up to twice the room it needs.
  [[nodiscard]] ZFKOk Set(int32 fNumber, const Unit* fText) {
    const Unit* text = fText ? fText : kEmpty;
    size_t length = std::char_traits<Unit>::length(text), size = mUnits.size();
    size_t texts = static_cast<size_t>(std::count(mUnits.begin(), mUnits.end(), Unit(0)));
    size_t at = StartIn(mUnits, fNumber);
    bool present = at != Block::npos;
    size_t end = present ? mUnits.find(Unit(0), at) : size;
    if (!present) at = size;
    size_t before = present ? 0 : static_cast<size_t>(fNumber) - texts;  // empty texts in front of it
    try {
      Block units;
      units.reserve(at + before + length + (present ? size - end : 1));
      units.append(mUnits, 0, at).append(before, Unit(0)).append(text, length);
      if (present) units.append(mUnits, end, Block::npos);
      else units.push_back(Unit(0));
      mUnits.swap(units);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return 1;
  }

private:
  typedef std::basic_string<Unit, std::char_traits<Unit>, CB_SlotAllocator<Unit>> Block;
  static constexpr Unit kEmpty[1] = {0};

  size_t Start(int32 fNumber) const { return StartIn(mUnits, fNumber); }
  static size_t StartIn(const Block& fUnits, int32 fNumber) {  // npos when fewer texts are set
    size_t at = 0;
    for (int32 n = 0; n < fNumber && at < fUnits.size(); ++n) at = fUnits.find(Unit(0), at) + 1;
    return at < fUnits.size() ? at : Block::npos;
  }

  Block mUnits;
};

// Wide and narrow texts of an object, each kind keyed by an enum of its own, so that a key
// names its kind: paths and names wide, the host's codes as text and the system's file names
// narrow, as the object's users take them.
template <typename WideKey, typename NarrowKey>
class CB_KeyedTexts {
public:
  // Empty for a text never set; valid until the object's next Set of a text of the same kind.
  const uchar16* Text(WideKey fKey) const { return mWide.Get(fKey); }
  const char* Text(NarrowKey fKey) const { return mNarrow.Get(fKey); }
  // 0 when memory runs out (the texts stay as they were).
  [[nodiscard]] ZFKOk Set(WideKey fKey, const uchar16* fText) { return mWide.Set(fKey, fText); }
  [[nodiscard]] ZFKOk Set(NarrowKey fKey, const char* fText) { return mNarrow.Set(fKey, fText); }

private:
  CB_PackedTexts<uchar16> mWide;
  CB_PackedTexts<char> mNarrow;
};
