#pragma once
// The document signals the program sends as documents open, are made, saved, saved under
// another path and closed: each goes to the responders whose providers list its service ID.
#include "sdk/IDataBase.h"

namespace rt {
void SendDocumentSignal(ServiceID fSignal, IDataBase* fDoc);
}
