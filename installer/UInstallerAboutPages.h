#pragma once
// The version page of the about box (standard dialog 30013) as the installer shows it: the
// framework's rows without the "Patch ID" row, which the installer's builds do not carry.
#include "UZFKX_StdUeberVersion_Tab.h"

class CInstallerVersionTab : public CZFKX_StdUeberVersion_Tab {
public:
  using CZFKX_StdUeberVersion_Tab::CZFKX_StdUeberVersion_Tab;
  void WAPFillItems() override;
};
