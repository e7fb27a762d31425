#pragma once
// The plug-in's identifiers: 0xA7100 plus an offset. Classes, interfaces, implementations, the
// plug-in's own id, its actions, widgets, resources and error codes are rows of ids.tsv, written
// into PixtrovarIDs.h by the build, which the resource script reads too; the rest are here.
#include "PixtrovarIDs.h"

constexpr int32_t kPanelCount = 19;  // the panels' actions and widgets are numbered from the first
// What the panels register with.
constexpr uint32_t kPanelCode = 0x43504E53;
// Per-object data: the key a record stored under 0 takes when read.
constexpr int32_t kDefaultDataKey = 0x42465112;
