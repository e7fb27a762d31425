#pragma once
// The keys and anchor kinds of hidden links, for the adapters that only look for links.
#include "UZFKTypes.h"

constexpr int32 kLinkKeyFrames = 0x14514642;  // links the text-frame adapter makes
constexpr int32 kLinkKeyNested = 0x04514642;  // links inside text imported into a link
constexpr int32 kLinkKindBegin = 0, kLinkKindEnd = 1;
constexpr uint32 kLinkKindBits = 0x60;  // of an anchor text's fourth character, and a key's top byte
