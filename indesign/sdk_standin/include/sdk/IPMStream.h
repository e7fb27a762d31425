#pragma once
// A stream of persistent data: one direction, little-endian unless byte swapping is switched on.
#include "IPMUnknown.h"
#include "LayoutRT.h"
#include "PMString.h"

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

// A host string's stream form: an int32 count of UTF-16 units, then each unit as an int16. A
// negative count, or one beyond what the stream holds, reads as an empty string (Good() tells).
inline void XferString(IPMStream* fStream, PMString& fString) {
  int32_t count = fString.CharCount();
  fStream->XferInt32(count);
  if (fStream->IsWriting()) {
    for (wchar_t c : fString.Text()) {
      int16_t unit = static_cast<int16_t>(c);
      fStream->XferInt16(unit);
    }
    return;
  }
  std::wstring text;
  for (int32_t i = 0; i < count && fStream->Good(); ++i) {
    int16_t unit = 0;
    fStream->XferInt16(unit);
    text.push_back(static_cast<wchar_t>(static_cast<uint16_t>(unit)));
  }
  fString = fStream->Good() && count >= 0 ? PMString(text) : PMString();
}
