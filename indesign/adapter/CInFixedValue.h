#pragma once
// CInFixedValue (host object kind 11): one length or factor in points, with arithmetic,
// comparisons within 1e-8 and the program's measurement texts. Owned by whoever asked for it.
#include <cmath>

#include "IOS_Application.h"

class CInFixedValue : public IOS_FixedValue {
public:
  void Release() override { delete this; }
  void Set(IOS_FixedValue* o) override { mValue = Other(o); }
  void Add(IOS_FixedValue* o) override { mValue += Other(o); }
  void Subtract(IOS_FixedValue* o) override { mValue -= Other(o); }
  void Divide(IOS_FixedValue* o) override { mValue /= Other(o); }
  void Multiply(IOS_FixedValue* o) override { mValue *= Other(o); }
  int16 IsEqual(IOS_FixedValue* o) override;
  int16 IsNotEqual(IOS_FixedValue* o) override { return IsEqual(o) ? 0 : 1; }
  int16 IsLess(IOS_FixedValue* o) override { return mValue < Other(o) - kTolerance ? 1 : 0; }
  int16 IsGreater(IOS_FixedValue* o) override { return mValue > Other(o) + kTolerance ? 1 : 0; }
  int16 SetFromString(const char* fText) override;
  int16 ToString(CString* fText, int32 fMode) override;
  void Reserved12() override {}
  int16 Reserved13() override { return 0; }
  void SetDouble(double fValue) override { mValue = fValue; }
  double GetDouble() override { return mValue; }
  void SetLong(int32 fValue) override { mValue = fValue; }
  int32 GetLong() override { return static_cast<int32>(mValue); }
  // The nearest whole number, halves away from zero: adding 0.5 and truncating would move every
  // negative value up (-1.7 to -1), so a length left of or above its page would round differently
  // from the same length to the right.
  void Round() override { mValue = std::round(mValue); }
  int32 GetLong2() override { return GetLong(); }

  // Asks the program's millimetre unit whether "10,7 mm" is a length; 1 when it could ask.
  static int16 ProbeDecimalComma();
  static int16 AcceptsDecimalComma() { return sDecimalComma; }

private:
  static constexpr double kTolerance = 1e-8;
  // A missing operand counts as this value itself, so a bad call changes nothing.
  double Other(IOS_FixedValue* o) const { return o ? o->GetDouble() : mValue; }
  static int16 sDecimalComma;
  double mValue = 0.0;
};
