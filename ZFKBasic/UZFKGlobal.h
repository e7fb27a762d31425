#pragma once
// Framework-wide free functions: the system message box, rectangle fitting and centring,
// the current time, and the version information of a module file.
#include <windows.h>

#include <ctime>

#include "UZFKTypes.h"

class CString;

// Message box kinds: 21000 warning with OK and Cancel (Cancel the default), 30010 information
// with OK, any other error with OK. Answers 2 when OK was pressed, 1 otherwise.
enum { kZFKBoxWarnOkCancel = 21000, kZFKBoxError = 30000, kZFKBoxInfo = 30010 };
int16 ZFK_MessageBox(int32 fKind, int32 fStringId, int32 fReserved, ...);

// A double rectangle is top, left, bottom, right. Scales fRect (keeping proportions) to the
// largest size inside the target; answers the scale factor, *fOutSide 1 when the width limited
// it, 0 when the height did. An empty rectangle is left alone and answers 0.
double ZFK_FitRect(double fTop, double fLeft, double fBottom, double fRight, double fRect[4],
                   int16 fCentre, int16* fOutSide);
double ZFK_FitRectShort(int32 fLeft, int32 fTop, int32 fRight, int32 fBottom, RECT* fRect);  // centred, 16-bit
double ZFK_FitRectInPlace(const RECT* fTarget, RECT* fRect);
void ZFK_CenterRect(RECT* fRect, const RECT* fSize);

time_t ZFK_GetTime();
double ZFK_DiffTime(time_t fStart, time_t fEnd);

// Version resource of a file: -1 when it has none; 0, or the system error of the first failed query.
int16 ZFK_GetFileVersionInfo(const char* fPath, CString* fDescription, CString* fVersion, int16* fMajor,
                             int16* fMinor, int16* fPatch, int16* fBuild);
int16 ZFK_GetModuleVersionInfo(CString* fDescription, CString* fVersion, int16* fMajor, int16* fMinor,
                               int16* fPatch, int16* fBuild);
// Copies the module's product version and copyright texts (when present) into the buffers, each
// cut to fBufferSize bytes including its end.
int16 ZFK_GetModuleCopyrightAndVersion(int32 fReserved, char* fProductVersion, char* fLegalText,
                                       int32 fBufferSize = 256);
