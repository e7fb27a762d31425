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

// The program's own numbers, written from ids.tsv by the build.
#include "sdk/ids/HostIDs.h"
