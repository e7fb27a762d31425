/*
 * Converts between texts and one stored number, a length in points or a plain factor. Reading
 * first learns which decimal separator the millimetre unit accepts, then offers the text to the
 * units in turn.
 */
#include "CInFixedValue.h"

#include <cmath>
#include <string>

#include "BridgeTexts.h"
#include "UString.h"
#include "sdk/Session.h"
#include "sdk/layout/Units.h"

int16 CInFixedValue::sDecimalComma = 0;

namespace {
IUnitList* QueryUnits() { return static_cast<IUnitList*>(GetExecutionContextSession()->QueryInterface(hostunitiid::kUnitList)); }
}  // namespace

int16 CInFixedValue::IsEqual(IOS_FixedValue* o) { return std::fabs(mValue - Other(o)) < kTolerance ? 1 : 0; }

// The answer is shared by all values of this class. Without a millimetre unit the last answer
// stays.
int16 CInFixedValue::ProbeDecimalComma() {
  InterfacePtr<IUnitList> units(QueryUnits());
  const IMeasurementUnit* mm = units ? units->OfClass(hostunitclass::kMillimetres) : nullptr;
  if (!mm) return 0;
  double points = 0;
  sDecimalComma = mm->Parse(PMString("10,7 mm", PMString::kDontTranslateDuringCall), points);
  return 1;
}

// With a comma expected, "10.7 mm" becomes "10,7 mm" before the units see it. Text that nothing
// can read leaves 0, and the result is 0 in that case too.
int16 CInFixedValue::SetFromString(const char* fText) {
  std::wstring text = PMString(NonNullText(fText)).Text();
  ProbeDecimalComma();
  size_t at = text.find(sDecimalComma ? L'.' : L',');
  if (at != std::wstring::npos) text[at] = sDecimalComma ? L',' : L'.';
  mValue = 0;
  InterfacePtr<IUnitList> units(QueryUnits());
  int16 last = 0;
  for (int32 i = 0; units && i < units->Count(); ++i) {
    double points = 0;
    last = units->At(i)->Parse(PMString(text), points);
    if (last == 1) {
      mValue = points;
      return 0;
    }
  }
  size_t percent = text.find(L'%');
  // Reached when no unit took the text: "50%" loses its sign and is stored as 0.5.
  if (last == 0 && percent != std::wstring::npos) {
    text.erase(percent, 1);
    double number = 0;
    if (NumberUtils::Parse(PMString(text), number)) mValue = number / 100.0;
  }
  return 0;
}

// Mode 1 multiplies by 100 for a percentage, mode 0 writes millimetres; other modes leave the text
// alone.
int16 CInFixedValue::ToString(CString* fText, int32 fMode) {
  if (!fText) return 0;
  if (fMode == 1) {
    AssignToString(fText, FormatDecimal(mValue * 100.0, 1, "%"));
  } else if (fMode == 0) {
    InterfacePtr<IUnitList> units(QueryUnits());
    const IMeasurementUnit* mm = units ? units->OfClass(hostunitclass::kMillimetres) : nullptr;
    if (mm) AssignToString(fText, mm->Format(mValue));
  }
  return 0;
}
