#pragma once
// Inside the runtime: the class and implementation registries, bosses, and the counts of the
// leak check. A class maps interface ids to implementation ids over its parent's (the child
// wins); kind-2 entries of a plug-in's class table add pairs to an existing class.
#include <map>
#include <string>
#include <vector>

#include "sdk/IDataBase.h"

namespace rt {

struct ClassDef {
  ClassID mParent;
  std::vector<std::pair<PMIID, ImplementationID>> mPairs;
};

class Registry {
public:
  static Registry& Get();
  void DefineClass(ClassID fClass, ClassID fParent);
  void AddPair(ClassID fClass, PMIID fIID, ImplementationID fImpl);
  void RegisterImpl(const ImplRegistration& fReg);
  const ImplRegistration* FindImpl(ImplementationID fImpl) const;
  bool HasClass(ClassID fClass) const { return mClasses.count(fClass) != 0; }
  bool HasImpl(ImplementationID fImpl) const { return mImpls.count(fImpl) != 0; }
  // The resolved pairs of a class, parents first and overridden by children; empty when unknown.
  std::vector<std::pair<PMIID, ImplementationID>> Resolve(ClassID fClass) const;
  // Every class carrying the interface.
  std::vector<ClassID> ClassesWith(PMIID fIID) const;
  // Forgets everything a plug-in brought (at the end of a run).
  void Reset();

private:
  std::map<ClassID, ClassDef> mClasses;
  std::map<ImplementationID, ImplRegistration> mImpls;
};

// A new boss of the class, its reference held by the caller; null (journaled) when the class
// is unknown or one of its implementations is not registered.
IBoss* MakeBoss(ClassID fClass, IDataBase* fDataBase, UID fUID);
// Bosses that the runtime itself keeps (session, application, services) are left out of the leak check.
void MarkHostHeld(IBoss* fBoss);

struct LeakCounts {
  int32_t mFreeBosses;  // free bosses alive beyond the runtime's own
  int32_t mExtraRefs;   // references to database bosses beyond each database's own
};
LeakCounts CountLeaks();

// The persistent implementations of a boss, in class order, for saving and restoring it.
struct PersistentPart {
  ImplementationID mImpl;
  IPMUnknown* mObject;
  ImplReadWriteFn mReadWrite;
};
std::vector<PersistentPart> PersistentParts(IBoss* fBoss);

std::string Hex(uint32_t fValue);

}  // namespace rt
