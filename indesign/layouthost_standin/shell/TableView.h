#pragma once
// Tables as the layout window draws them: each cell's outline in the frame that holds its row,
// its first line of text, and a picture anchored in it as the picture's file name, red when the
// file is missing.
#include <windows.h>

#include "sdk/IDataBase.h"

struct ViewPlacement {
  LONG mLeft, mTop;  // where the spread's origin is in the window
  double mScale;     // window pixels per point
};

void DrawTablesOfFrame(HDC fDC, IDataBase* fDoc, UID fFrame, const ViewPlacement& fAt);
