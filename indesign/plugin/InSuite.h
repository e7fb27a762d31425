#pragma once
// The suites behind IInSuite (IInSuite.h): the abstract suite asks the active concrete
// selections in turn; each concrete suite writes the outputs from its own target.
#include "IInSuite.h"
#include "sdk/select/SelectionExtension.h"

class InSuiteASB : public CPMUnknown<IInSuite> {
public:
  explicit InSuiteASB(IBoss* fBoss) : CPMUnknown<IInSuite>(fBoss) {}
  void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) override;
};

// The base of the concrete suites: GetSelection writes the kind and the suite's own items. After
// GetItems come the calls a selection extension (SelectionExt) forwards, in its order.
class InSuiteCSB : public CPMUnknown<IInSuite> {
public:
  explicit InSuiteCSB(IBoss* fBoss) : CPMUnknown<IInSuite>(fBoss) {}
  virtual ~InSuiteCSB() {}
  // The selected items as this selection sees them; the range where it has one.
  virtual UIDList GetItems(int32_t& fStart, int32_t& fEnd) = 0;
  virtual void Startup() {}
  virtual void Shutdown() {}
  virtual void SelectionChanged(int32_t, const PMIID&, void*) {}
  // A change of the plug-in data of items that meet the selection goes on to the selection's
  // observers, under this suite's ID; every other message is not the suite's.
  virtual void HandleSelectionMessage(const SelectionChange& fChange, SelectionMessageList& fMessages);
  virtual void SelectionAttributeChanged(ClassID, ISubject*, const PMIID&, void*, int32_t) {}
  virtual K2Vector<PMIID> GetWatchedProtocols();  // the per-object data
  // The list is not empty, lies in the selection's database and holds a selected item.
  virtual bool IntersectsSelection(const UIDList& fItems);
};

// The program's selection extension over the suite of the same selection (layout or text).
class SelectionExt : public CPMUnknown<ISelectionExtension> {
public:
  explicit SelectionExt(IBoss* fBoss) : CPMUnknown<ISelectionExtension>(fBoss) {}
  void Startup() override;
  void Shutdown() override;
  void SelectionChanged(int32_t fReason, const PMIID& fProtocol, void* fData) override;
  void HandleSelectionMessage(const SelectionChange& fChange, SelectionMessageList& fMessages) override;
  void SelectionAttributeChanged(ClassID fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy, int32_t fFlags) override;
  K2Vector<PMIID> GetWatchedProtocols() override;

private:
  // Runs the call on the selection's suite; nothing when the selection has none.
  template <class Call>
  void OnSuite(Call fCall);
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

class InSuiteTableCSB : public InSuiteCSB {
public:
  explicit InSuiteTableCSB(IBoss* fBoss) : InSuiteCSB(fBoss) {}
  // Kind 0, no range (-1, -1), the items left as they were, the table target as host object.
  void GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) override;
  UIDList GetItems(int32_t& fStart, int32_t& fEnd) override;  // the selected table
  virtual bool HasCellRange();  // the selected area is not empty
  virtual void Reserved() {}
};
