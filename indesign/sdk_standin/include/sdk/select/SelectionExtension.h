#pragma once
// Selection extensions: a plug-in's suite on a concrete selection (layout, text) that the program
// tells of the selection's life and of changes to the protocols the suite watches. The program
// calls only extensions a class table binds to a concrete selection; what a suite passes on goes
// into the message list the selection sends its observers after the change, one entry per suite.
#include <utility>
#include <vector>

#include "../Commands.h"

class ISubject;

// A change of watched items as the selection hands it to its extensions (its message is
// kSelectionItemsChangedMessage, 11362): kind 2 means the items' plug-in data changed.
constexpr int32_t kSelectionChangeOfData = 2;

struct SelectionChange {
  ClassID mMessage;
  PMIID mProtocol;
  UIDList mItems;
  int32_t mKind = 0;
};

class SelectionMessageList {
public:
  // The suite's messages; an entry is added when the suite has none.
  std::vector<SelectionChange>& EntryOf(PMIID fSuite) {
    for (auto& entry : mEntries)
      if (entry.first == fSuite) return entry.second;
    mEntries.push_back({fSuite, {}});
    return mEntries.back().second;
  }
  const std::vector<SelectionChange>* Find(PMIID fSuite) const {
    for (const auto& entry : mEntries)
      if (entry.first == fSuite) return &entry.second;
    return nullptr;
  }

private:
  std::vector<std::pair<PMIID, std::vector<SelectionChange>>> mEntries;
};

class ISelectionExtension : public IPMUnknown {
public:
  virtual void Startup() = 0;   // the selection was made
  virtual void Shutdown() = 0;  // the selection goes
  virtual void SelectionChanged(int32_t fReason, const PMIID& fProtocol, void* fData) = 0;
  virtual void HandleSelectionMessage(const SelectionChange& fChange, SelectionMessageList& fMessages) = 0;
  virtual void SelectionAttributeChanged(ClassID fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy, int32_t fFlags) = 0;
  // The protocols whose changes of selected items the suite wants to hear of.
  virtual K2Vector<PMIID> GetWatchedProtocols() = 0;
};
