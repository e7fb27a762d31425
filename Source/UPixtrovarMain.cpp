#include "UPixtrovarMain.h"

CPixtrovarMain::CPixtrovarMain(HINSTANCE fInst) : CAppMain(fInst) {
  mDevID = 33;
  mModuleName.Assign("Pixtrovar");
}

int16 CreateMainObject(HINSTANCE fInstance) {
  CPixtrovarMain* app = new CPixtrovarMain(fInstance);
  return app != nullptr;
}
