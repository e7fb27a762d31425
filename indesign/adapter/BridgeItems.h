#pragma once
// The bridge helpers that classify an item and find its story, text model and page: tests answer
// 1 or 0, lookups kInvalidUID or an invalid reference for "none".
#include "BridgeDocument.h"

class IKVData;
class ITextModel;

int16 IsGraphicFrame(const UIDRef& fItem);
int16 HasTextContent(const UIDRef& fItem);
UID GetTextContentUID(const UIDRef& fItem);
int16 IsTableUID(const UIDRef& fItem);  // the table-model interface answers for the UID
int16 IsGroupItem(const UIDRef& fItem);  // the program's group test
// The first table of the story of the item's text, kInvalidUID when there is none.
UID FirstTableOfItemStory(const UIDRef& fItem);
int16 HasMarkerRecord(IKVData* fData);  // a record under the default key with bytes
int16 TableHasMarkerRecord(const UIDRef& fTable);
// The two state flags of the item's text frame (0 without text content).
int16 TextFrameHasFirstFlag(const UIDRef& fItem);
int16 TextFrameLacksEitherFlag(const UIDRef& fItem);
UID ContentOfFrame(const UIDRef& fFrame);  // child 0 of the frame's hierarchy, kInvalidUID when none
// Stories and their frames.
UIDRef StoryRefOfFrame(const UIDRef& fFrame);  // the story of the frame's text; invalid without text
UIDRef StoryRefOfItem(const UIDRef& fItem);    // the same; invalid when the item has no frame data
ITextModel* QueryItemTextModel(const UIDRef& fItem);  // its story's text model, a reference added, or null
UID PageOfItem(const UIDRef& fItem);      // the page it lies on, else its spread
