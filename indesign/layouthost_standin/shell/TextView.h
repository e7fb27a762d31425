#pragma once
// The stories of a document as the layout window draws them, with the composer's fixed
// metrics: each composed line a grey bar as long as its characters (at the window's scale
// letters would be a pixel wide), each inline frame where its character stands, a blue thread
// line from each frame of a story to the next, and a red box with a plus on the last frame of
// a story that is overset.
#include <windows.h>

#include <utility>
#include <vector>

#include "sdk/IDataBase.h"

// fFrames: where the window draws each page item, as it drew their outlines.
void DrawStories(HDC fDC, IDataBase* fDoc, const std::vector<std::pair<UID, RECT>>& fFrames, double fScale);
