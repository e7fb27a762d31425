#pragma once
// Draw events. While a view draws, the program sends an event at set points of each page item
// to the handlers registered for it; a handler draws on the event's port. Handlers are the
// draw-event service's providers (service 5634): the program attaches each to the dispatcher
// the first time it draws, and each registers for the events it wants.
#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../IDs.h"
#include "Graphics.h"

constexpr int32_t kEndShapeMessage = 10520;  // after a page item's shape is drawn
constexpr uint32_t kDrawEventPrinting = 0x200;  // the item is being printed, not shown

// What a handler is told of the item being drawn.
struct DrawEventData {
  uint32_t mFlags;
  IDataBase* mDataBase;
  UID mItem;  // a page item of the database
  IGraphicsPort* mPort;
};

class IDrwEvtDispatcher;

// hostiid::kDrwEvtHandler on the service's boss.
class IDrwEvtHandler : public IPMUnknown {
public:
  virtual void AttachToDispatcher(IDrwEvtDispatcher* fDispatcher) = 0;
  virtual void DetachFromDispatcher(IDrwEvtDispatcher* fDispatcher) = 0;
  // 0 lets the program go on drawing.
  virtual bool16 OnDrawEvent(int32_t fEventID, DrawEventData* fData) = 0;
};

class IDrwEvtDispatcher {
public:
  virtual void RegisterHandler(int32_t fEventID, IDrwEvtHandler* fHandler, int32_t fPriority) = 0;
  virtual void UnRegisterHandler(int32_t fEventID, IDrwEvtHandler* fHandler) = 0;
};

class LAYOUTRT_API DrawEventUtils {
public:
  // Sends the event to its handlers in the order of their priority (the highest first), then of
  // registration; the first answer other than 0 ends it.
  static void Dispatch(int32_t fEventID, DrawEventData& fData);
  static IDrwEvtDispatcher* Dispatcher();
};
