// The session's measurement units (4611) and the program's number texts. The decimal
// separator is the program's option, not the machine's locale.
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "core/HostState.h"
#include "core/ObjectModel.h"
#include "sdk/layout/Units.h"

namespace rt {
namespace {

// Reads and writes numbers and measurements in the program's own form. Separator looks up the
// decimal option on each call, so a change by SetDecimalComma affects all later texts.
// LeadingNumber splits a text into number and rest: NumberUtils::Parse ignores the rest, while a
// Unit demands its suffix there. Units convert to and from points with one factor, and Format goes
// through NumberUtils::Format, so both directions use the same separator.
wchar_t Separator() { return State().mOptions.mDecimalComma ? L',' : L'.'; }

// A number in the program's form at the start of the text; the rest goes to fRest.
bool LeadingNumber(const std::wstring& fText, double& fValue, std::wstring& fRest) {
  size_t i = 0;
  while (i < fText.size() && iswspace(fText[i])) ++i;
  // The number is rebuilt with a dot for strtod, whatever the program's separator is.
  std::string plain;
  if (i < fText.size() && (fText[i] == L'-' || fText[i] == L'+')) plain += static_cast<char>(fText[i++]);
  bool digits = false, point = false;
  for (; i < fText.size(); ++i) {
    if (iswdigit(fText[i])) {
      plain += static_cast<char>(fText[i]);
      digits = true;
    } else if (fText[i] == Separator() && !point) {
      plain += '.';
      point = true;
    } else {
      // The first other character ends the number. With a decimal comma "1,5 mm" gives 1.5 and
      // "mm", but "1.5 mm" gives 1 and ".5 mm".
      break;
    }
  }
  // A lone sign or separator is no number; both outputs are then left untouched.
  if (!digits) return false;
  fValue = strtod(plain.c_str(), nullptr);
  while (i < fText.size() && iswspace(fText[i])) ++i;
  // Blanks are cut at both ends, as Parse compares the rest with the suffix exactly.
  fRest = fText.substr(i);
  while (!fRest.empty() && iswspace(fRest.back())) fRest.pop_back();
  return true;
}

class Unit : public IMeasurementUnit {
public:
  Unit(ClassID fClass, const wchar_t* fSuffix, double fPointsPer, int32_t fDecimals, bool fBare)
      : mClass(fClass), mSuffix(fSuffix), mPointsPer(fPointsPer), mDecimals(fDecimals), mBare(fBare) {}
  ClassID GetClass() const override { return mClass; }
  // Returns 0 and leaves fPoints alone when the number or the unit does not fit. Blanks before the
  // suffix are optional, but its case matters.
  int16_t Parse(const PMString& fText, double& fPoints) const override {
    double value = 0;
    std::wstring rest;
    if (!LeadingNumber(fText.Text(), value, rest) || !(rest == mSuffix || (mBare && rest.empty()))) return 0;
    // For inches "2 in" gives 2 * 72 = 144 points; Format divides by the same factor and turns 144
    // back into 2.
    fPoints = value * mPointsPer;
    return 1;
  }
  PMString Format(double fPoints) const override {
    PMString text = NumberUtils::Format(fPoints / mPointsPer, mDecimals);
    text.Append(PMString(std::wstring(L" ") + mSuffix));
    return text;
  }

private:
  ClassID mClass;
  // Not owned; the table below passes string literals, which live as long as the program.
  const wchar_t* mSuffix;
  double mPointsPer;
  int32_t mDecimals;
  bool mBare;  // a number without unit is read in this unit
};

// Only points accept a bare number, so "12" means 12 points and fits no other unit.
const Unit kUnits[] = {{hostunitclass::kPoints, L"pt", 1.0, 2, true},
                       {hostunitclass::kMillimetres, L"mm", 72.0 / 25.4, 3, false},
                       {hostunitclass::kCentimetres, L"cm", 72.0 / 2.54, 3, false},
                       {hostunitclass::kInches, L"in", 72.0, 3, false}};

class UnitListImpl : public CPMUnknown<IUnitList> {
public:
  explicit UnitListImpl(IBoss* fBoss) : CPMUnknown<IUnitList>(fBoss) {}
  int32_t Count() override { return static_cast<int32_t>(sizeof kUnits / sizeof kUnits[0]); }
  // The pointers lead into the static table: callers must not delete them, and they stay good
  // after the list is gone.
  const IMeasurementUnit* At(int32_t fIndex) override { return fIndex >= 0 && fIndex < Count() ? &kUnits[fIndex] : nullptr; }
  const IMeasurementUnit* OfClass(ClassID fClass) override {
    for (const Unit& u : kUnits)
      if (u.GetClass() == fClass) return &u;
    return nullptr;
  }
};

}  // namespace

void RegisterUnitClasses() {
  Registry::Get().RegisterImpl(MakeImpl<UnitListImpl>(0x2F30));
  Registry::Get().AddPair(hostclass::kSession, hostunitiid::kUnitList, ImplementationID(0x2F30));
}

}  // namespace rt

using namespace rt;

PMString NumberUtils::Format(double fValue, int32_t fDecimals) {
  wchar_t text[64];
  swprintf(text, 64, L"%.*f", static_cast<int>(fDecimals), fValue);
  // Done on the finished text: 3.14159 with two decimals becomes "3.14", then "3,14" when the
  // comma is on.
  for (wchar_t* c = text; *c; ++c)
    if (*c == L'.') *c = Separator();
  return PMString(std::wstring(text));
}

// Text after the number is accepted and dropped, so "12 mm" gives 12.
bool NumberUtils::Parse(const PMString& fText, double& fValue) {
  std::wstring rest;
  return LeadingNumber(fText.Text(), fValue, rest);
}

void NumberUtils::SetDecimalComma(bool fOn) { State().mOptions.mDecimalComma = fOn; }
