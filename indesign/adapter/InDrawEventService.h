#pragma once
// The draw-event service: while the layout helpers' marker switch is on, a red cross over every
// frame that carries the plug-in's frame data, drawn after the program has drawn the frame.
// Its handler and provider are in the plug-in's factory list only: no class of the shipped
// class table carries them, so only a class the test overlay binds makes the crosses appear.
#include <utility>
#include <vector>

#include "sdk/PMString.h"
#include "sdk/Services.h"
#include "sdk/draw/DrawEvents.h"

class InDrawEventService : public CPMUnknown<IDrwEvtHandler> {
public:
  explicit InDrawEventService(IBoss* fBoss);
  void AttachToDispatcher(IDrwEvtDispatcher* fDispatcher) override;
  void DetachFromDispatcher(IDrwEvtDispatcher* fDispatcher) override;
  bool16 OnDrawEvent(int32_t fEventID, DrawEventData* fData) override;  // always 0

private:
  std::vector<std::pair<int32_t, PMString>> mEvents;  // what it registers for
};

class InDrawEventServiceProvider : public CServiceProvider {
public:
  explicit InDrawEventServiceProvider(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override;
  ServiceID GetServiceID() override;
};
