#pragma once
// The plug-in's selection suite IInSuite (0xA7107), added to the program's abstract selection
// and to its layout, text and table selections: what the user has selected, as page items, a
// text range and a table target. The program owns the suites.
#include "sdk/Commands.h"
#include "sdk/IPMUnknown.h"

class IInSuite : public IPMUnknown {
public:
  // Kind 0 page items (or a table), 1 text; outputs a suite has nothing for stay as they were.
  // A table selection hands its table target (0xB623) as the host object, a reference added
  // for the caller to release.
  virtual void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) = 0;
};

enum : int16_t { kInSuiteItems = 0, kInSuiteText = 1 };
