#pragma once
// Host call wrappers: each makes a temporary host object through the factory, makes one or two
// calls and releases it. The formatter's measurement tokens (%mm, %PER, %AN) live here too.
#include "UZFKTypes.h"

class CString;
class CWString;
class IOS_FixedValue;

int32 OS_GetPageOfBox(int32 fItemUID);  // 1-based page; -1 unknown or without host
int32 OS_GetPageCount();                // pages of the front document; 0 without host
int32 OS_GetMasterPageCount();
int32 OS_GetOpenDocumentCount();

// fStatus: 0 linked, 1 missing, 2 no picture, 3 embedded. 29003 without a picture-box object.
int16 OS_GetPictureBoxStatus(int32 fFrameUID, int32* fStatus);
// The frame's picture path; 29003 without a picture-box object, else the host's answer.
int16 OS_GetPictureBoxPath(int32 fFrameUID, CWString& fPath);
int16 OS_IsPictureBoxEmbedded(int32 fFrameUID);  // 1 when embedded, else 0
// Places the existing file into the frame, keeping the frame's embed state; 29003 when the
// file does not exist or there is no picture-box object, else the host's answer.
int16 OS_RelinkPictureBox(int32 fFrameUID, const uchar16* fPath, int16 fMasterPage);
// The same with the embed state chosen by fEmbed (1 embeds).
int16 OS_PlacePictureInBox(int32 fFrameUID, const uchar16* fPath, int16 fMasterPage, int16 fEmbed);

// The text of a measurement value (points): in millimetres, in percent, in mode 2, as the host
// formats it. A null value leaves the text as the caller prepared it ("NULL PTR").
void OS_FormatFixedValueMM(IOS_FixedValue* fValue, CString& fText);
void OS_FormatFixedValuePER(IOS_FixedValue* fValue, CString& fText);
void OS_FormatFixedValueAN(IOS_FixedValue* fValue, CString& fText);
