#pragma once
// The plug-in's identifiers: 0xA7100 plus an offset. Classes, interfaces and implementations,
// in three separate spaces (one number may stand in several), are rows of ids.tsv, written into
// PixtrovarIDs.h by the build; the rest are here.
#include "PixtrovarIDs.h"

// The module's menu actions and the panels' actions.
constexpr ActionID kFirstModuleAction = 684301;  // 0xA710D
constexpr ActionID kLastModuleAction = 684487;   // 0xA71C7
constexpr ActionID kAboutAction = 0xA7100;
constexpr ActionID kPanelRootAction = 0xA710C;
constexpr ActionID kFirstPanelAction = 0xA71C8;
constexpr int32_t kPanelCount = 19;

// Widget IDs of panel n: the panel view, its custom view (the module window's host) and the
// view's second child.
constexpr int32_t kFirstPanelWidget = 0xA7164;
constexpr int32_t kFirstPanelHostWidget = 0xA7178;
constexpr int32_t kFirstPanelSecondWidget = 0xA718C;
constexpr int32_t kPluginID = 0xA7100;
// The panels' widget tree (the plug-in's view resource) and what they register with.
constexpr int32_t kPanelViewResource = 0xA7115;
constexpr uint32_t kPanelCode = 0x43504E53;

// Per-object data: the key a record stored under 0 takes when read, and the plug-in's error codes.
constexpr int32_t kDefaultDataKey = 0x42465112;
constexpr ErrorCode kPluginFailureError = 0xA7100;
constexpr ErrorCode kPluginDataAccessError = 0xA7101;
