// The draw-event dispatcher: one for the program, filled from the draw-event service's
// providers when something is drawn.
#include <algorithm>
#include <vector>

#include "core/HostState.h"
#include "sdk/draw/DrawEvents.h"

namespace {

struct Registration {
  int32_t mEventID;
  IDrwEvtHandler* mHandler;
  int32_t mPriority;
};

class Dispatcher : public IDrwEvtDispatcher {
public:
  void RegisterHandler(int32_t fEventID, IDrwEvtHandler* fHandler, int32_t fPriority) override {
    if (!fHandler) return;
    UnRegisterHandler(fEventID, fHandler);
    // After every registration of the same or a higher priority.
    auto at = std::find_if(mRegistrations.begin(), mRegistrations.end(), [&](const Registration& r) { return r.mPriority < fPriority; });
    mRegistrations.insert(at, {fEventID, fHandler, fPriority});
  }
  void UnRegisterHandler(int32_t fEventID, IDrwEvtHandler* fHandler) override {
    mRegistrations.erase(std::remove_if(mRegistrations.begin(), mRegistrations.end(),
                                        [&](const Registration& r) { return r.mEventID == fEventID && r.mHandler == fHandler; }),
                         mRegistrations.end());
  }
  std::vector<IDrwEvtHandler*> HandlersOf(int32_t fEventID) {
    AttachServices();
    std::vector<IDrwEvtHandler*> out;
    for (const Registration& r : mRegistrations)
      if (r.mEventID == fEventID) out.push_back(r.mHandler);
    return out;
  }

private:
  // The handlers are the providers the program holds now; when those changed (the plug-ins were
  // loaded again) the registrations start afresh.
  void AttachServices() {
    std::vector<IPMUnknown*> providers = rt::ServiceProviders(hostservice::kDrawEventService);
    if (providers == mProviders) return;
    mRegistrations.clear();
    mProviders = providers;
    for (IPMUnknown* provider : providers) {
      InterfacePtr<IDrwEvtHandler> handler(provider, hostiid::kDrwEvtHandler);
      if (handler) handler->AttachToDispatcher(this);
    }
  }
  std::vector<Registration> mRegistrations;
  std::vector<IPMUnknown*> mProviders;
};

Dispatcher& TheDispatcher() {
  static Dispatcher dispatcher;
  return dispatcher;
}

}  // namespace

void DrawEventUtils::Dispatch(int32_t fEventID, DrawEventData& fData) {
  for (IDrwEvtHandler* handler : TheDispatcher().HandlersOf(fEventID))
    if (handler->OnDrawEvent(fEventID, &fData) != 0) return;
}

IDrwEvtDispatcher* DrawEventUtils::Dispatcher() { return &TheDispatcher(); }
