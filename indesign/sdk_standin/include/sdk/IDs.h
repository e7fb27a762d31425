#pragma once
// Identifiers of the layout program's object model. Classes, interfaces and implementations are
// three separate number spaces (one number may name different things in each), so each is its
// own type and the compiler keeps them apart. Host numbers are the program's own; the plug-in's
// numbers live beside the plug-in.
#include <cstdint>

template <int Space>
struct ModelID {
  uint32_t mValue;
  constexpr ModelID() : mValue(0) {}
  constexpr explicit ModelID(uint32_t fValue) : mValue(fValue) {}
  constexpr uint32_t Get() const { return mValue; }
  constexpr bool operator==(ModelID o) const { return mValue == o.mValue; }
  constexpr bool operator!=(ModelID o) const { return mValue != o.mValue; }
  constexpr bool operator<(ModelID o) const { return mValue < o.mValue; }
};

typedef ModelID<0x101> ClassID;
typedef ModelID<0x102> PMIID;
typedef ModelID<0x103> ImplementationID;
typedef ModelID<0x104> ServiceID;
typedef int32_t ActionID;
typedef int32_t WidgetID;
typedef uint32_t UID;
typedef int16_t bool16;
typedef int32_t ErrorCode;

constexpr UID kInvalidUID = 0;
constexpr ClassID kInvalidClass(0);
constexpr PMIID kInvalidInterfaceID(0);
constexpr ImplementationID kInvalidImpl(0);
constexpr ActionID kInvalidActionID = 0;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;

// Interfaces of the host, by the numbers plug-ins ask for.
namespace hostiid {
constexpr PMIID kK2ServiceProvider(0x124);
constexpr PMIID kSubject(0x119);
constexpr PMIID kObserver(0x11A);
constexpr PMIID kMainWindow(0x112);
constexpr PMIID kPersist(0x130);
constexpr PMIID kStartupShutdown(0x149);
constexpr PMIID kErrorStringService(0x14B);
constexpr PMIID kIdleTaskMgr(0x14F);
constexpr PMIID kSerialNumber(0x160);
constexpr PMIID kRegistration(260);
constexpr PMIID kControlView(0x601);
constexpr PMIID kTextControl(0x603);
constexpr PMIID kPanelChildren(0x607);
constexpr PMIID kCommand(0x1001);
constexpr PMIID kActionComponent(0xD201);
constexpr PMIID kShortcutManager(0xD203);
constexpr PMIID kMenuManager(0xD204);
constexpr PMIID kActionFilter(0xD207);
constexpr PMIID kPaletteMgrService(0x220B);
constexpr PMIID kUILocalePrefs(0x2D0D);
constexpr PMIID kSession(0x2F00);
constexpr PMIID kApplication(0x2F01);
constexpr PMIID kActionManager(0x2F02);
constexpr PMIID kWorkspace(0x2F03);
}  // namespace hostiid

// Classes of the host.
namespace hostclass {
constexpr ClassID kApplication(0x2000);
constexpr ClassID kSession(0x2001);
constexpr ClassID kWorkspace(0x2201);
constexpr ClassID kQuitCmd(307);
constexpr ClassID kActionManager(0x2002);
constexpr ClassID kHostActionComponent(0x2010);  // the component of the program's own actions
}  // namespace hostclass

// Implementations of the host that plug-in classes may name.
namespace hostimpl {
constexpr ImplementationID kPersist(0x14F);
constexpr ImplementationID kStartupServiceProvider(0x1A9);
constexpr ImplementationID kErrorStringServiceProvider(0x189);
constexpr ImplementationID kActionFilterProvider(0xD208);
}  // namespace hostimpl

// Services, found by id.
namespace hostservice {
constexpr ServiceID kStartupShutdown(0x1A9);
constexpr ServiceID kErrorString(0x189);
constexpr ServiceID kActionFilter(0xD208);
constexpr ServiceID kPaletteManager(0x2202);
}  // namespace hostservice

// Notifications.
constexpr ClassID kPanelsRestoredChange(260);
constexpr PMIID kApplicationProtocol(259);

// Host actions: 2563 is one a plug-in may take over.
constexpr ActionID kHostInterceptableAction = 2563;
