#pragma once
// The vtable slot of a virtual member function, from its member pointer (Itanium C++ ABI, as
// g++ lays it out): pins the slot orders other deliverables call through.
#include <cstddef>
#include <cstring>

template <typename F>
long SlotIndex(F member) {
  struct {
    ptrdiff_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(member) == sizeof(raw), "member pointer layout");
  memcpy(&raw, &member, sizeof raw);
  return (raw.ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}
