/*
 * Builds objects out of registered parts. The registry resolves a class to pairs of interface and
 * implementation IDs, MakeBoss creates a Boss and lets it make one object per pair, and callers
 * then reach those objects through QueryInterface. The parts share the boss's one reference count,
 * and the last Release destroys them together. A static set of live bosses serves the leak check
 * and the search from an interface back to its boss. Bosses keep pointers into the registry, so
 * they must be gone before Registry::Reset.
 */
#include "core/ObjectModel.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/DataBase.h"
#include "core/Journal.h"
#include "sdk/Session.h"

namespace rt {

class Boss final : public IBoss {
public:
  Boss(ClassID fClass, IDataBase* fDataBase, UID fUID) : mClass(fClass), mDataBase(fDataBase), mUID(fUID) {
    Live().insert(this);
  }
  ~Boss() {
    // Parts go in reverse order of creation, so a later part can still use an earlier one while it
    // is destroyed. After a failed Build this covers just the parts already made.
    for (size_t i = mImpls.size(); i-- > 0;) mRegs[i]->mDestroy(mImpls[i].second);
    Live().erase(this);
  }
  bool Build(const std::vector<std::pair<PMIID, ImplementationID>>& fPairs) {
    for (const auto& pair : fPairs) {
      const ImplRegistration* reg = Registry::Get().FindImpl(pair.second);
      if (!reg) {
        Journal::Line("error class " + Hex(mClass.Get()) + " lacks implementation " + Hex(pair.second.Get()));
        return false;
      }
      // The part is listed only once its constructor has returned, so a constructor can query the
      // parts before it but not itself or later ones. mImpls and mRegs grow together and share
      // their indexes.
      mImpls.push_back({pair.first, reg->mCreate(this)});
      mRegs.push_back(reg);
    }
    return true;
  }

  IPMUnknown* QueryInterface(PMIID fIID) override {
    for (const auto& impl : mImpls)
      if (impl.first == fIID) {
        // The reference counts for the whole boss, whichever interface was asked for; a miss
        // returns null and adds none.
        ++mRefs;
        return impl.second;
      }
    return nullptr;
  }
  void AddRef() override { ++mRefs; }
  void Release() override {
    if (--mRefs == 0) delete this;
  }
  ClassID GetClass() const override { return mClass; }
  IDataBase* GetDataBase() const override { return mDataBase; }
  UID GetUID() const override { return mUID; }
  // Every database of the runtime is a DataBase.
  void PreDirty(ImplementationID, bool16) override {
    // A free boss has no database and nothing to mark.
    if (mDataBase) static_cast<DataBase*>(mDataBase)->PreDirty(mUID);
  }

  // Every implementation of the boss, for the database's persistence.
  const std::vector<std::pair<PMIID, IPMUnknown*>>& Impls() const { return mImpls; }
  const std::vector<const ImplRegistration*>& Regs() const { return mRegs; }

  static std::set<Boss*>& Live() {
    static std::set<Boss*> live;
    return live;
  }
  int32_t mRefs = 1;
  bool mHostHeld = false;

private:
  ClassID mClass;
  IDataBase* mDataBase;
  UID mUID;
  std::vector<std::pair<PMIID, IPMUnknown*>> mImpls;
  std::vector<const ImplRegistration*> mRegs;
};

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

void Registry::DefineClass(ClassID fClass, ClassID fParent) { mClasses[fClass].mParent = fParent; }

// A class not yet defined gets its entry here, and a later DefineClass sets only the parent, so
// the pairs survive.
void Registry::AddPair(ClassID fClass, PMIID fIID, ImplementationID fImpl) {
  std::vector<std::pair<PMIID, ImplementationID>>& pairs = mClasses[fClass].mPairs;
  for (auto& pair : pairs)
    if (pair.first == fIID) {
      // Two implementations of one interface on a class hide one another; the load says so
      // rather than letting the later one win unseen.
      if (pair.second != fImpl)
        Journal::Line("error class " + Hex(fClass.Get()) + " has two implementations of " + Hex(fIID.Get()) +
                      ": " + Hex(pair.second.Get()) + " and " + Hex(fImpl.Get()));
      pair.second = fImpl;
      return;
    }
  pairs.push_back({fIID, fImpl});
}

void Registry::RegisterImpl(const ImplRegistration& fReg) { mImpls[fReg.mImpl] = fReg; }

const ImplRegistration* Registry::FindImpl(ImplementationID fImpl) const {
  auto it = mImpls.find(fImpl);
  return it == mImpls.end() ? nullptr : &it->second;
}

std::vector<std::pair<PMIID, ImplementationID>> Registry::Resolve(ClassID fClass) const {
  std::vector<ClassID> chain;
  // The limit of 32 classes ends the walk if parents form a loop; an undefined parent ends it too.
  for (ClassID c = fClass; c != kInvalidClass && chain.size() < 32;) {
    auto it = mClasses.find(c);
    if (it == mClasses.end()) break;
    chain.push_back(c);
    c = it->second.mParent;
  }
  std::vector<std::pair<PMIID, ImplementationID>> pairs;
  for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    for (const auto& pair : mClasses.at(*c).mPairs) {
      // An override takes the inherited pair's place: parent pairs A:1, B:2 and child pairs B:3,
      // C:4 give A:1, B:3, C:4.
      auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == pair.first; });
      if (same != pairs.end()) same->second = pair.second;
      else pairs.push_back(pair);
    }
  return pairs;
}

std::vector<ClassID> Registry::ClassesWith(PMIID fIID) const {
  std::vector<ClassID> found;
  for (const auto& entry : mClasses)
    for (const auto& pair : Resolve(entry.first))
      if (pair.first == fIID) {
        found.push_back(entry.first);
        break;
      }
  return found;
}

void Registry::Reset() {
  mClasses.clear();
  mImpls.clear();
}

IBoss* MakeBoss(ClassID fClass, IDataBase* fDataBase, UID fUID) {
  if (!Registry::Get().HasClass(fClass)) {
    Journal::Line("error unknown class " + Hex(fClass.Get()));
    return nullptr;
  }
  Boss* boss = new Boss(fClass, fDataBase, fUID);
  if (!boss->Build(Registry::Get().Resolve(fClass))) {
    // Deleted directly, since nobody else has been given the boss yet.
    delete boss;
    return nullptr;
  }
  return boss;
}

// The parts are borrowed pointers without added references, valid only while the boss lives.
std::vector<PersistentPart> PersistentParts(IBoss* fBoss) {
  Boss* boss = static_cast<Boss*>(fBoss);
  std::vector<PersistentPart> parts;
  for (size_t i = 0; i < boss->Impls().size(); ++i)
    if (boss->Regs()[i]->mReadWrite)
      parts.push_back({boss->Regs()[i]->mImpl, boss->Impls()[i].second, boss->Regs()[i]->mReadWrite});
  return parts;
}

void MarkHostHeld(IBoss* fBoss) { static_cast<Boss*>(fBoss)->mHostHeld = true; }

LeakCounts CountLeaks() {
  LeakCounts counts{0, 0};
  for (Boss* boss : Boss::Live()) {
    if (boss->mHostHeld) continue;
    // A database boss with three references counts two extra, one being the database's own. A free
    // boss counts once, however many references it has.
    if (boss->GetDataBase()) counts.mExtraRefs += boss->mRefs - 1;
    else ++counts.mFreeBosses;
  }
  return counts;
}

std::string Hex(uint32_t fValue) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(fValue));
  return text;
}

}  // namespace rt

bool GetBossOf(const IPMUnknown* fInterface, IDataBase** fDataBase, UID* fUID) {
  // Searches all live bosses by address, so the cost grows with their number. A free boss is found
  // too, with a null database.
  for (rt::Boss* boss : rt::Boss::Live())
    for (const auto& impl : boss->Impls())
      if (impl.second == fInterface) {
        if (fDataBase) *fDataBase = boss->GetDataBase();
        if (fUID) *fUID = boss->GetUID();
        return true;
      }
  return false;
}

IPMUnknown* CreateObject(ClassID fClass, PMIID fIID) {
  IBoss* boss = rt::MakeBoss(fClass, nullptr, kInvalidUID);
  if (!boss) return nullptr;
  IPMUnknown* found = boss->QueryInterface(fIID);
  // Drops the creation reference, leaving the caller the one from QueryInterface. If the interface
  // was missing, this deletes the boss.
  boss->Release();
  return found;
}
