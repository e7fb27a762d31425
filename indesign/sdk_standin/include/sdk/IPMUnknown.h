#pragma once
// The object model's core. A boss is an object of a class: one reference count, its database
// and UID, and all implementations of its class, made together and answering each other's
// QueryInterface. Implementations derive from CPMUnknown<I>, which forwards the three common
// operations to the boss. InterfacePtr holds one reference and releases it.
#include "IDs.h"

class IDataBase;
class IPMStream;

class IPMUnknown {
public:
  // The implementation of that interface on the same boss with a reference added, or null.
  virtual IPMUnknown* QueryInterface(PMIID fIID) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;
};

// The boss as its implementations see it (made by the runtime).
class IBoss {
public:
  virtual IPMUnknown* QueryInterface(PMIID fIID) = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual ClassID GetClass() const = 0;
  virtual IDataBase* GetDataBase() const = 0;  // null for a free boss (a command, a service)
  virtual UID GetUID() const = 0;
  // Marks the boss changed (the owner is saved, an undo step may snapshot it).
  virtual void PreDirty(ImplementationID fImpl, bool16 fFlag) = 0;
};

template <class I>
class CPMUnknown : public I {
public:
  explicit CPMUnknown(IBoss* fBoss) : fBoss(fBoss) {}
  virtual ~CPMUnknown() {}
  IPMUnknown* QueryInterface(PMIID fIID) const override { return fBoss->QueryInterface(fIID); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }
  IBoss* GetBoss() const { return fBoss; }
  IDataBase* GetDataBase() const { return fBoss->GetDataBase(); }
  void PreDirty(ImplementationID fImpl = kInvalidImpl, bool16 fFlag = 1) { fBoss->PreDirty(fImpl, fFlag); }

protected:
  IBoss* fBoss;
};

template <class T>
class InterfacePtr {
public:
  InterfacePtr() : mP(nullptr) {}
  // Adopts a reference already held (from CreateObject or QueryInterface).
  explicit InterfacePtr(T* fAdopt) : mP(fAdopt) {}
  // Queries the object for the interface.
  InterfacePtr(const IPMUnknown* fObject, PMIID fIID)
      : mP(fObject ? static_cast<T*>(fObject->QueryInterface(fIID)) : nullptr) {}
  InterfacePtr(const InterfacePtr& o) : mP(o.mP) {
    if (mP) mP->AddRef();
  }
  InterfacePtr& operator=(const InterfacePtr& o) {
    if (o.mP) o.mP->AddRef();
    reset(o.mP);
    return *this;
  }
  ~InterfacePtr() { reset(nullptr); }
  void reset(T* fAdopt) {
    if (mP) mP->Release();
    mP = fAdopt;
  }
  T* forget() {
    T* p = mP;
    mP = nullptr;
    return p;
  }
  T* get() const { return mP; }
  T* operator->() const { return mP; }
  operator T*() const { return mP; }
  explicit operator bool() const { return mP != nullptr; }

private:
  T* mP;
};

// One implementation as a plug-in or the runtime registers it: how to make it as part of a
// boss, how to destroy it (in the library that made it), how it streams (persistent ones).
typedef IPMUnknown* (*ImplCreateFn)(IBoss* fBoss);
typedef void (*ImplDestroyFn)(IPMUnknown* fImpl);
typedef void (*ImplReadWriteFn)(IPMUnknown* fImpl, IPMStream* fStream, ImplementationID fImplID);

struct ImplRegistration {
  ImplementationID mImpl;
  ImplCreateFn mCreate;
  ImplDestroyFn mDestroy;
  ImplReadWriteFn mReadWrite;  // null for a transient implementation
  // The interface it answers when the program adds it to classes of its own (per-object data).
  PMIID mPrimary;
};

// The registration record of class T, whose persistent form (when any) is T::ReadWrite.
template <class T>
ImplRegistration MakeImpl(uint32_t fImpl) {
  return {ImplementationID(fImpl), [](IBoss* b) -> IPMUnknown* { return new T(b); },
          [](IPMUnknown* p) { delete static_cast<T*>(p); }, nullptr, kInvalidInterfaceID};
}
template <class T>
ImplRegistration MakePersistentImpl(uint32_t fImpl, PMIID fPrimary = kInvalidInterfaceID) {
  ImplRegistration r = MakeImpl<T>(fImpl);
  r.mPrimary = fPrimary;
  r.mReadWrite = [](IPMUnknown* p, IPMStream* s, ImplementationID id) { static_cast<T*>(p)->ReadWrite(s, id); };
  return r;
}
