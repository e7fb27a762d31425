#pragma once
// A stream of persistent data: one direction, little-endian unless byte swapping is switched on.
#include "IPMUnknown.h"
#include "LayoutRT.h"

class IPMStream {
public:
  virtual ~IPMStream() {}
  virtual bool IsReading() const = 0;
  virtual bool IsWriting() const = 0;
  virtual void XferInt16(int16_t& fValue) = 0;
  virtual void XferInt32(int32_t& fValue) = 0;
  virtual void XferBool(bool16& fValue) = 0;
  virtual void XferByte(uint8_t* fBytes, int32_t fCount) = 0;
  virtual void SetSwapping(bool fOn) = 0;
  virtual bool GetSwapping() const = 0;
  virtual void Seek(int32_t fOffset) = 0;  // relative to the current position
  virtual int32_t Position() const = 0;
  // False once a read ran past the end; every later read then yields zeros.
  virtual bool Good() const = 0;
};
