#pragma once
// Framework objects of the application module (strings, byte blocks, node trees, picture
// conversion), made through its object factory; a `Made` scope releases them.
#include "CIndesignMain.h"
#include "IUNI_NodeTree.h"
#include "UZFKMadeObject.h"

// A new object of the module's factory, of that kind; null without a running module.
template <class T>
T* ModuleNew(int32 fKind) {
  COS_ZFKMain* app = CIndesignMain::Instance() ? CIndesignMain::Instance()->GetApplicationObject() : nullptr;
  return app ? static_cast<T*>(app->NewObject(fKind, 0)) : nullptr;
}
