#pragma once
// Whether libpng gets a PNG's first row out of its image data, found without decoding the
// picture: a file whose data is damaged or cut before that row has no preview, while one that
// fails later shows what came before.
#include "UByteSource.h"

// fAt is where the first IDAT chunk starts (its length field), fRowBytes the first row's bytes
// with its filter byte (the first pass's row when interlaced).
bool PngFirstRowInflates(const CByteSource& fSrc, uint64 fAt, uint64 fRowBytes);
