#pragma once
// A factory or host object made by type through ZFK_NewObject (or handed over already made, by
// another module's factory) and released through its own Release when the scope ends; the
// scope owns it.
#include "UZFKObject.h"

template <class T>
class Made {
public:
  explicit Made(int32 fType) : mObject(static_cast<T*>(ZFK_NewObject(fType, 0))) {}
  explicit Made(T* fObject) : mObject(fObject) {}
  ~Made() {
    if (mObject) mObject->Release();
  }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  T* operator->() const { return mObject; }
  T* get() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

private:
  T* mObject;
};
