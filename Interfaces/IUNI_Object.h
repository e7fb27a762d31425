#pragma once
// Root of the objects the object factory hands out: Release is the first virtual operation
// and frees the object (or does nothing for objects that belong to someone else). There is
// no virtual destructor here, so Release keeps the first slot.
class IUNI_Object {
public:
  virtual void Release() = 0;

protected:
  ~IUNI_Object() = default;
};
