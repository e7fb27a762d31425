#include "InSuite.h"

#include "PluginIDs.h"
#include "sdk/select/Selection.h"

void InSuiteASB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) {
  InterfacePtr<IConcreteSelections> concrete(this, hostselectiid::kConcreteSelections);
  for (int32_t i = 0; concrete; ++i) {
    InterfacePtr<IInSuite> suite(static_cast<IInSuite*>(concrete->QueryConcrete(i, pixiid::kInSuite)));
    if (!suite) break;
    suite->GetSelection(fItems, fKind, fStart, fEnd, fHostObject);
  }
}

void InSuiteLayoutCSB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*&) {
  fItems = GetItems(fStart, fEnd);
  fKind = kInSuiteItems;
}

UIDList InSuiteLayoutCSB::GetItems(int32_t&, int32_t&) {
  InterfacePtr<ILayoutTarget> target(this, hostselectiid::kLayoutTarget);
  return target ? target->GetItemList() : UIDList();
}

void InSuiteTextCSB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*&) {
  fKind = kInSuiteText;
  fItems = GetItems(fStart, fEnd);
}

UIDList InSuiteTextCSB::GetItems(int32_t& fStart, int32_t& fEnd) {
  InterfacePtr<ITextTarget> target(this, hostselectiid::kTextTarget);
  IDataBase* db = nullptr;
  UID story = kInvalidUID;
  int32_t start = 0, end = 0;
  if (!target || !target->GetTextModel(db, story) || !target->GetFocusRange(start, end)) return UIDList();
  fStart = start;
  fEnd = end;
  UIDList items(db);
  UID frame = target->FindFrameAt(start);
  if (frame != kInvalidUID) items.mUIDs.push_back(frame);
  return items;
}
