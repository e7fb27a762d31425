#pragma once
// How the program's views draw page items, in spread coordinates, through a graphics port: a
// frame's outline (red when its picture's file is missing, else blue), the proxy of its picture
// over the picture's bounds (its offset and scale in the frame) cut to the frame, a badge for
// the link's state (red "?" missing, yellow "!" modified, blue "E" embedded) and the file's
// name along its bottom edge; then the end-of-shape draw event goes to its handlers
// (DrawEvents.h). And the stories of text frames, with the composer's
// fixed metrics (TextMetrics.h): each composed line's text from its place, each inline frame
// drawn as a page item with its top-left on its character's, a line from each frame of a story
// to the next (bottom-right to top-left), and a red square with a white plus over the
// bottom-right corner of the last frame of a story that does not fit.
#include <utility>
#include <vector>

#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "Graphics.h"

class LAYOUTRT_API ItemDrawingUtils {
public:
  static void DrawPageItem(IDataBase* fDoc, UID fItem, IGraphicsPort& fPort);
  // The stories of the frames a view shows, each frame given with its spread's origin in the
  // port's coordinates (in points); each story once, over the frames it runs through.
  static void DrawStories(IDataBase* fDoc, const std::vector<std::pair<UID, PMPoint>>& fFrames, IGraphicsPort& fPort);
};
