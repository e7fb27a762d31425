#pragma once
// Fixed-width types of the framework. Every stored and wire format is written in these widths,
// whatever the pointer size; pointers and handles stay in pointer-sized fields.
#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

// A UTF-16 code unit; wchar_t is 16 bits on Windows, so Win32's wide calls take it directly.
typedef wchar_t uchar16;
static_assert(sizeof(uchar16) == 2, "UTF-16 code units are 16 bits");

// What an operation answers, readable from its signature (both are int16 underneath). ZFKErr
// is a result code: 0 success, Mac OS-style negative codes, framework codes from 29000. ZFKOk
// is 1 for success and 0 for failure.
typedef int16 ZFKErr;
typedef int16 ZFKOk;
