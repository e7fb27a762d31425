/*
 * Wraps a signal's service ID and document in a small object and passes it to each provider of
 * that service that has a responder.
 */
#include "doc/DocumentSignals.h"

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "sdk/Services.h"

namespace rt {
namespace {

class Signal : public ISignalMgr {
public:
  Signal(ServiceID fID, IDataBase* fDoc) : mID(fID), mDoc(fDoc) {}
  ServiceID GetServiceID() override { return mID; }
  IDataBase* GetDocument() override { return mDoc; }

private:
  ServiceID mID;
  IDataBase* mDoc;
};

}  // namespace

void SendDocumentSignal(ServiceID fSignal, IDataBase* fDoc) {
  // Lives on the stack for this call alone, so a responder must not keep the pointer after Respond
  // returns.
  Signal signal(fSignal, fDoc);
  for (IPMUnknown* provider : ServiceProviders(fSignal)) {
    InterfacePtr<IResponder> responder(provider, hostiid::kResponder);
    if (!responder) continue;
    Journal::Line("signal " + std::to_string(fSignal.Get()));
    responder->Respond(&signal);
  }
}

}  // namespace rt
