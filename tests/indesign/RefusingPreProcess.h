#pragma once
// A text pre-process of the test's own, bound by a suite's bindings the way the plug-in binds
// its own (add REFUSING_PRE_PROCESS_BINDING to them) and registered by the suite once the plug-in
// has loaded. While a RefusalScope is alive it refuses the edits its rule names, as a
// pre-process refuses: by setting the global error code; without one it lets every edit pass.
#include <functional>

#include "sdk/Commands.h"
#include "sdk/Services.h"
#include "sdk/Session.h"

#define REFUSING_PRE_PROCESS_BINDING "<class id=\"0xA7166\"><bind iid=\"0x12D\" impl=\"0xA71F5\"/></class>"

class RefusingPreProcess : public CTextCommandPreProcess {
public:
  // True when the edit of [fStart, fEnd) of the story is refused.
  using Rule = std::function<bool(ITextModel* fModel, int32_t fStart, int32_t fEnd)>;
  static constexpr uint32_t kImpl = 0xA71F5;

  explicit RefusingPreProcess(IBoss* fBoss) : CTextCommandPreProcess(fBoss) {}
  bool16 PreProcessRange(ITextModel* fModel, int32_t fStart, int32_t fEnd) override {
    if (sRule && sRule(fModel, fStart, fEnd)) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return 1;
  }
  bool16 PreProcessRangeWith(ITextModel*, int32_t, int32_t, int32_t, int32_t) override { return 0; }
  bool16 PreProcessDrop() override { return 0; }

  static bool Register() {
    InterfacePtr<IRegistration> registration(GetExecutionContextSession(), hostiid::kRegistration);
    if (registration) registration->RegisterImplementation(MakeImpl<RefusingPreProcess>(kImpl));
    return registration != nullptr;
  }

  inline static Rule sRule;
};

class RefusalScope {
public:
  explicit RefusalScope(RefusingPreProcess::Rule fRule) { RefusingPreProcess::sRule = std::move(fRule); }
  ~RefusalScope() { RefusingPreProcess::sRule = nullptr; }
  RefusalScope(const RefusalScope&) = delete;
  RefusalScope& operator=(const RefusalScope&) = delete;
};
