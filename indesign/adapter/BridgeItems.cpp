// The bridge helpers that classify items and find their stories and pages.
#include "BridgeItems.h"

#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "sdk/table/Table.h"
#include "sdk/text/Text.h"

int16 IsGraphicFrame(const UIDRef& fItem) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame && frame->IsGraphicFrame() ? 1 : 0;
}

// kInvalidUID stands both for an item without graphic frame data and for a frame without text, so
// a caller cannot tell the two apart; HasTextContent and TextFrameOf build on that single answer.
UID GetTextContentUID(const UIDRef& fItem) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame ? frame->GetTextContentUID() : kInvalidUID;
}

int16 HasTextContent(const UIDRef& fItem) { return GetTextContentUID(fItem) != kInvalidUID ? 1 : 0; }

int16 IsTableUID(const UIDRef& fItem) {
  InterfacePtr<ITableModel> model(QueryOn<ITableModel>(fItem, hosttableiid::kTableModel));
  return model ? 1 : 0;
}

int16 IsGroupItem(const UIDRef& fItem) { return LayoutUtils::IsGroup(fItem.mDataBase, fItem.mUID) ? 1 : 0; }

UID FirstTableOfItemStory(const UIDRef& fItem) {
  UIDRef story = StoryRefOfFrame(fItem);
  return story.IsValid() ? TableUtils::FirstTableOfStory(story.mDataBase, story.mUID) : kInvalidUID;
}

int16 HasMarkerRecord(IKVData* fData) {
  // The null test must come first, and a non-empty store is still not enough: the default key
  // itself has to hold a record of non-zero length.
  return fData && fData->GetCount() > 0 && fData->GetLength(kDefaultDataKey) != 0 ? 1 : 0;
}

int16 TableHasMarkerRecord(const UIDRef& fTable) {
  // The table test keeps other items out: one that carries such a data store but is no table
  // answers 0.
  if (!IsTableUID(fTable)) return 0;
  InterfacePtr<IKVData> data(QueryOn<IKVData>(fTable, pixiid::kKVData));
  return HasMarkerRecord(data);
}

namespace {

// The frame interface of the item's text content, and whether its story exists.
InterfacePtr<ITextFrame> TextFrameOf(const UIDRef& fItem, bool& fHasStory) {
  // A content UID other than kInvalidUID proves that the database is not null, since QueryOn
  // answers null without one; the two Instantiate calls rely on that. The model is fetched just to
  // learn whether the story exists and is let go on return.
  UID content = GetTextContentUID(fItem);
  InterfacePtr<ITextFrame> frame(content != kInvalidUID ? static_cast<ITextFrame*>(fItem.mDataBase->Instantiate(content, hosttextiid::kTextFrame)) : nullptr);
  InterfacePtr<ITextModel> model(frame ? static_cast<ITextModel*>(fItem.mDataBase->Instantiate(frame->GetStory(), hosttextiid::kTextModel)) : nullptr);
  fHasStory = model != nullptr;
  return frame;
}

}  // namespace

int16 TextFrameHasFirstFlag(const UIDRef& fItem) {
  bool story = false;
  InterfacePtr<ITextFrame> frame = TextFrameOf(fItem, story);
  return frame && frame->GetStateFlag(0) ? 1 : 0;
}

int16 TextFrameLacksEitherFlag(const UIDRef& fItem) {
  bool story = false;
  InterfacePtr<ITextFrame> frame = TextFrameOf(fItem, story);
  // Both flags set gives 0; either or both clear gives 1. A frame whose story has no text model
  // gives 0 whatever its flags, a condition TextFrameHasFirstFlag does not have.
  return frame && story && !(frame->GetStateFlag(0) && frame->GetStateFlag(1)) ? 1 : 0;
}

UID ContentOfFrame(const UIDRef& fFrame) {
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(fFrame, hostlayoutiid::kHierarchy));
  return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
}

UIDRef StoryRefOfFrame(const UIDRef& fFrame) {
  // Without text the result keeps the item's database and carries kInvalidUID, so test it with
  // IsValid() and not by its database.
  return {fFrame.mDataBase, fFrame.IsValid() ? TextUtils::StoryOfFrame(fFrame.mDataBase, fFrame.mUID) : kInvalidUID};
}

UIDRef StoryRefOfItem(const UIDRef& fItem) {
  // The frame data serves as a gate here; the lookup itself is StoryRefOfFrame's. An item without
  // it yields a reference with no database either.
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  return frame ? StoryRefOfFrame(fItem) : UIDRef();
}

// An item without text needs no test of its own, because QueryOn answers null for a kInvalidUID
// reference.
ITextModel* QueryItemTextModel(const UIDRef& fItem) { return QueryOn<ITextModel>(StoryRefOfFrame(fItem), hosttextiid::kTextModel); }

UID PageOfItem(const UIDRef& fItem) { return fItem.IsValid() ? LayoutUtils::GetPageOfItem(fItem.mDataBase, fItem.mUID) : kInvalidUID; }
