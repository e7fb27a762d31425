#pragma once
// The plug-in's identifiers: 0xA7100 plus an offset, in three separate spaces (a class, an
// interface and an implementation may share a number).
#include "sdk/IDs.h"

namespace pixclass {
constexpr ClassID kActionComponent(0xA7100);
constexpr ClassID kAppReadyCmd(0xA711A);
constexpr ClassID kSetDataCmd(0xA7107);
constexpr ClassID kIdleTask(0xA7119);  // the idle task, a class of its own (no session add-in)
}  // namespace pixclass

namespace pixiid {
constexpr PMIID kKVData(0xA7102);
constexpr PMIID kDataTagAttr(0xA7103);
constexpr PMIID kActionSaveList(0xA710E);
constexpr PMIID kPanelUIDList(0xA710F);
constexpr PMIID kPanelInfo(0xA7106);
constexpr PMIID kInSuite(0xA7107);
constexpr PMIID kPluginCommunicate(0xA7110);
constexpr PMIID kSiblingCommunicate1(0xA7210);
constexpr PMIID kSiblingCommunicate20(0xA3B10);
}  // namespace pixiid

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
