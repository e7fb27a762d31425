#pragma once
// Hidden text as the host adapter reaches it: the IHiddenText the plug-in services hand it for
// what runs the plug-in's commands, and the reads that need only the program.
#include "BridgeDocument.h"
#include "HiddenText.h"
#include "sdk/text/StoryObjects.h"

// The services' hidden text, set while the plug-in is loaded (the services own it); null else.
void SetHiddenTextDoor(IHiddenText* fDoor);
IHiddenText* HiddenTextDoor();
// The hidden text of an object: its thread without the final return; false without a thread.
bool ReadHiddenText(IHidTxtModel* fObject, PMString& fText);
// The hidden texts of the story's objects in [fStart, fEnd), by index, in one walk of the story
// (a lookup per index would walk it again); none when the story is not one.
void ReadHiddenTexts(const UIDRef& fStory, int32 fStart, int32 fEnd, StoryObjectUtils::ThreadTexts& fOut);
