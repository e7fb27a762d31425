#pragma once
// How the program's layout windows show their document, and simulated drops onto them (OLE drag
// and drop cannot be driven headless). A window shows every spread side by side, a gap apart,
// from a margin, at a quarter of its size, each page as wide as its whole pixels; view points
// are the window's client pixels. A document without a layout window takes the screen as its
// view.
#include <windows.h>

#include <vector>

#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../PMPoint.h"
#include "../PMString.h"

class LhdDocument;

namespace layoutview {
constexpr double kScale = 0.25;  // pixels per point
constexpr LONG kMargin = 20, kSpreadGap = 30;
}  // namespace layoutview

class LAYOUTRT_API LayoutViewUtils {
public:
  // Where each spread of the document starts in its window (or a view at another scale, in
  // pixels per point), in spread order.
  static std::vector<LONG> SpreadLefts(const LhdDocument& fDoc, double fScale = layoutview::kScale);
  // The document's layout window paints itself again; nothing for a document without one.
  static void Redraw(IDataBase* fDoc);
  static POINT ScreenToView(IDataBase* fDoc, POINT fScreen);
  static POINT ViewToScreen(IDataBase* fDoc, POINT fView);
  // The spread whose pages lie under the view point, and the point in its coordinates;
  // kInvalidUID beside every spread's pages.
  static UID ViewToSpread(IDataBase* fDoc, POINT fView, PMPoint& fPoint);
  // The frontmost frame of the spread (group members included) whose bounds hold the point.
  static UID HitFrame(IDataBase* fDoc, UID fSpread, const PMPoint& fPoint);
  // The text index under the point in a text frame: on the frame's line whose top lies last
  // above it, the character by the fixed advance (the line's last one beyond its text); the
  // frame's first index above its first line. -1 for a frame without text or lines.
  static int32_t HitText(IDataBase* fDoc, UID fFrame, const PMPoint& fPoint);
  // A drop of text at the view point: the cursor goes to the point and the text-command hooks
  // that plug-ins bind are asked first (PreProcessDrop); one that sets the global error takes
  // the drop, and nothing changes. Else the text goes into the story of the text frame under the
  // point at the hit index (one undo step). kFailure when no text frame is there. Journaled.
  [[nodiscard]] static ErrorCode DropText(IDataBase* fDoc, POINT fView, const PMString& fText);
};
