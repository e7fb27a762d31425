#pragma once
// Framework objects of the application module (strings, byte blocks, node trees, picture
// conversion), made through its object factory; a `Made` scope releases them.
#include "CIndesignMain.h"
#include "IUNI_NodeTree.h"
#include "UZFKMadeObject.h"

// The running module's application object, found through the workspace as sibling plug-ins
// find the host object, so adapter code compiled into a test program reaches the loaded
// plug-in's; null without a running module.
COS_ZFKMain* RunningApplicationObject();
CIndesignMain* RunningMain();  // the loaded plug-in's host object; null before it is loaded

// A new object of the module's factory, of that kind; null without a running module.
template <class T>
T* ModuleNew(int32 fKind) {
  COS_ZFKMain* app = RunningApplicationObject();
  return app ? static_cast<T*>(app->NewObject(fKind, 0)) : nullptr;
}
