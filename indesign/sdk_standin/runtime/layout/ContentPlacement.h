#pragma once
// Where a frame's picture (<image>) lies inside it: its bounds from the frame's place, its
// offset and scale; its scale; a new size for it.
#include <mxml.h>

#include "sdk/IDataBase.h"
#include "sdk/PMPoint.h"
#include "sdk/layout/Layout.h"

namespace rt {

PMRect ContentBounds(mxml_node_t* fImage, mxml_node_t* fRoot);
PMPoint ContentScale(mxml_node_t* fImage);
[[nodiscard]] ErrorCode ResizeContent(IDataBase* fDoc, UID fContent, double fWidth, double fHeight);  // top-left kept

}  // namespace rt
