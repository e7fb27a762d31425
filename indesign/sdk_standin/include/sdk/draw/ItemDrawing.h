#pragma once
// How the program's views draw page items, in spread coordinates, through a graphics port: a
// frame's outline (red when its picture's file is missing, else blue), the proxy of its picture
// fitted inside it with a badge for the link's state (red "?" missing, yellow "!" modified,
// blue "E" embedded) and the file's name along its bottom edge; then the end-of-shape draw
// event goes to its handlers (DrawEvents.h).
#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "Graphics.h"

class LAYOUTRT_API ItemDrawingUtils {
public:
  static void DrawPageItem(IDataBase* fDoc, UID fItem, IGraphicsPort& fPort);
};
