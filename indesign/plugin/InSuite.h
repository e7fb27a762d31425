#pragma once
// The plug-in's selection suite IInSuite (0xA7107), added to the program's abstract selection
// and to its layout and text selections: what the user has selected, as page items, a text
// range and a table target. The abstract suite asks the active concrete selections in turn;
// each concrete suite writes the outputs from its own target. The program owns the suites.
#include "sdk/Commands.h"
#include "sdk/IPMUnknown.h"

class IInSuite : public IPMUnknown {
public:
  // Kind 0 page items (or a table), 1 text; outputs a suite has nothing for stay as they were.
  virtual void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) = 0;
};

enum : int16_t { kInSuiteItems = 0, kInSuiteText = 1 };

class InSuiteASB : public CPMUnknown<IInSuite> {
public:
  explicit InSuiteASB(IBoss* fBoss) : CPMUnknown<IInSuite>(fBoss) {}
  void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) override;
};

// The base of the concrete suites: GetSelection writes the kind and the suite's own items.
class InSuiteCSB : public CPMUnknown<IInSuite> {
public:
  explicit InSuiteCSB(IBoss* fBoss) : CPMUnknown<IInSuite>(fBoss) {}
  virtual ~InSuiteCSB() {}
  // The selected items as this selection sees them; the range where it has one.
  virtual UIDList GetItems(int32_t& fStart, int32_t& fEnd) = 0;
};

class InSuiteLayoutCSB : public InSuiteCSB {
public:
  explicit InSuiteLayoutCSB(IBoss* fBoss) : InSuiteCSB(fBoss) {}
  void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) override;
  UIDList GetItems(int32_t& fStart, int32_t& fEnd) override;
};

class InSuiteTextCSB : public InSuiteCSB {
public:
  explicit InSuiteTextCSB(IBoss* fBoss) : InSuiteCSB(fBoss) {}
  void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) override;
  // An empty list on the story's database, holding the frame that shows the focus start.
  UIDList GetItems(int32_t& fStart, int32_t& fEnd) override;
};
