// Host implementations that plug-in classes name in their class tables: the service providers
// of start-up services, action filters and error strings, and the persistence of widgets and
// services (nothing to stream for them here), and the data parts named below.
#include "core/HostState.h"
#include "core/ObjectModel.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"

namespace rt {

namespace {

template <uint32_t Service>
class HostServiceProvider : public CServiceProvider {
public:
  explicit HostServiceProvider(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override {
    if (fName) *fName = PMString("Host service");
  }
  ServiceID GetServiceID() override { return ServiceID(Service); }
};

class IPMPersist : public IPMUnknown {};
class HostPersist : public CPMUnknown<IPMPersist> {
public:
  explicit HostPersist(IBoss* fBoss) : CPMUnknown<IPMPersist>(fBoss) {}
};

class UIDData : public CPMUnknown<IUIDData> {
public:
  explicit UIDData(IBoss* fBoss) : CPMUnknown<IUIDData>(fBoss) {}
  void Set(IDataBase* fDoc, UID fUID) override {
    mDoc = fDoc;
    mUID = fUID;
  }
  IDataBase* GetItemDataBase() override { return mDoc; }
  UID GetItemUID() override { return mUID; }

private:
  IDataBase* mDoc = nullptr;
  UID mUID = kInvalidUID;
};

}  // namespace

void RegisterServiceImpls() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<HostServiceProvider<hostservice::kStartupShutdown.Get()>>(hostimpl::kStartupServiceProvider.Get()));
  r.RegisterImpl(MakeImpl<HostServiceProvider<hostservice::kActionFilter.Get()>>(hostimpl::kActionFilterProvider.Get()));
  r.RegisterImpl(MakeImpl<HostServiceProvider<hostservice::kErrorString.Get()>>(hostimpl::kErrorStringServiceProvider.Get()));
  r.RegisterImpl(MakeImpl<HostPersist>(hostimpl::kPersist.Get()));
  r.RegisterImpl(MakeImpl<UIDData>(hostimpl::kUIDRefData.Get()));
  // Further data parts of commands and text objects that plug-in classes name; their callers
  // here set the data on the commands' own implementations, so the parts offer no operations yet.
  for (ImplementationID part : {hostimpl::kRangeData, hostimpl::kTextData, hostimpl::kTextObjectPart})
    r.RegisterImpl(MakeImpl<HostPersist>(part.Get()));
  // The parent the plug-ins' script-provider classes name.
  r.DefineClass(hostclass::kScriptProvider, kInvalidClass);
}

}  // namespace rt
