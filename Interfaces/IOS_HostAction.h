#pragma once
// The request codes of COS_ZFKMain::HostActionRequest, which a host sends before it runs one of
// its own actions that modules may take over; a module that answers errUserCancelled has taken
// the action over, any other answer lets the host run it.
#include "UZFKTypes.h"

enum : int32 {
  kHostActionRequestIntercept = 106  // the host's one interceptable action (2563)
};
