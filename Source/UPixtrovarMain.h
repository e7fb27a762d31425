// The tool's application object: one per module, created by the module's entry on its first
// call and reached through the framework's process-wide pointer.
#pragma once

#include "UAppMain.h"

class CPixtrovarMain : public CAppMain {
public:
  explicit CPixtrovarMain(HINSTANCE fInst);
};
