// The module's side of CreateApplicationObject: it makes the tool's application object.
#include <new>

#include "UPixtrovarMain.h"

int16 CreateMainObject(HINSTANCE fInstance) {
  CPixtrovarMain* app = new (std::nothrow) CPixtrovarMain(fInstance);
  return app != nullptr;
}
