#pragma once
// The data-tag text attribute: an integer and five strings on a run of text, kept with the
// document (the integer and the first four strings; the fifth is not stored). The plug-in
// declares it so documents that carry it keep it; nothing of the plug-in applies or reads it.
#include "PluginInterfaces.h"
#include "sdk/PMString.h"

class IPMStream;

class IQuorvellDataTagAttr : public IPMUnknown {
public:
  virtual const PMString& GetFourthString() = 0;
  virtual void SetFourthString(const PMString& fText) = 0;
  virtual const PMString& GetFifthString() = 0;
  virtual void SetValue(int32 fValue) = 0;
  virtual const int32& GetValue() = 0;
  virtual const PMString& GetFourthStringAgain() = 0;
  virtual void SetFourthStringAgain(const PMString& fText) = 0;
};

class CQuorvellDataTagAttr final : public CPMUnknown<IQuorvellDataTagAttr> {
public:
  explicit CQuorvellDataTagAttr(IBoss* fBoss) : CPMUnknown<IQuorvellDataTagAttr>(fBoss) {}
  const PMString& GetFourthString() override { return mStrings[3]; }
  void SetFourthString(const PMString& fText) override { mStrings[3] = fText; }
  const PMString& GetFifthString() override { return mStrings[4]; }
  void SetValue(int32 fValue) override { mValue = fValue; }
  const int32& GetValue() override { return mValue; }
  const PMString& GetFourthStringAgain() override { return GetFourthString(); }
  void SetFourthStringAgain(const PMString& fText) override { SetFourthString(fText); }
  // The host's persistence hook; a short stream reads as empty strings (the stream tells).
  void ReadWrite(IPMStream* fStream, ImplementationID);

private:
  int32 mValue = 0;
  PMString mStrings[5];
};
