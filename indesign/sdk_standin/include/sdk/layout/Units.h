#pragma once
// Measurement units of the session (unit list 4611): points, millimetres (class 4613),
// centimetres, inches, in that order. Each parses a measurement text into points and formats
// points as its text. Whether a decimal comma is accepted is the program's option
// (--decimal-comma), never the machine's locale: with it the comma is the decimal separator
// and the point is not.
#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../PMString.h"

namespace hostunitiid {
constexpr PMIID kUnitList(4611);
}
namespace hostunitclass {
constexpr ClassID kPoints(4612);
constexpr ClassID kMillimetres(4613);
constexpr ClassID kCentimetres(4614);
constexpr ClassID kInches(4615);
}  // namespace hostunitclass

class IMeasurementUnit {
public:
  virtual ~IMeasurementUnit() {}
  virtual ClassID GetClass() const = 0;
  // 1 with the value in points when the text is a length of this unit, else 0.
  virtual int16_t Parse(const PMString& fText, double& fPoints) const = 0;
  virtual PMString Format(double fPoints) const = 0;
};

// 4611 on the session. The units belong to the list.
class IUnitList : public IPMUnknown {
public:
  virtual int32_t Count() = 0;
  virtual const IMeasurementUnit* At(int32_t fIndex) = 0;
  virtual const IMeasurementUnit* OfClass(ClassID fClass) = 0;
};

class LAYOUTRT_API NumberUtils {
public:
  // Numbers as the program writes and reads them (its decimal separator).
  static PMString Format(double fValue, int32_t fDecimals);
  static bool Parse(const PMString& fText, double& fValue);
  // The program's option, as its preferences set it (and --decimal-comma at start).
  static void SetDecimalComma(bool fOn);
};
