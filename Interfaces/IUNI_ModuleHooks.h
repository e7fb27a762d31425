#pragma once
// The module hooks object (factory kind 20): what a plug-in module of the application module
// may supply to the host adapter. No code of this system makes one; holders free it with its
// first operation. 16-bit results, true meaning non-zero.
#include "UZFKTypes.h"

class CString;

class IUNI_ModuleHooks {
public:
  virtual void Release() = 0;                                                                   // 1
  virtual int16 GetLinkText(int32 fOne, const char* fKind, const char* fParam2, const char* fParam3, CString* fText,
                            int32* fMode) = 0;                                                  // 2
  virtual int16 GetValue(int32 fUID, int32* fOut) = 0;                                          // 3
  virtual int16 PlacePicture(int32 fFrameUID, const char* fPath, int32 fFlag) = 0;              // 4
  virtual int16 WantsStructure() = 0;                                                           // 5
  virtual int16 GetText(int32 fZero, CString* fText) = 0;                                       // 6
  virtual int16 FilterText(CString* fText) = 0;                                                 // 7
  virtual int16 WantsFitting() = 0;                                                             // 8
  virtual int16 MayEditRange(int32 fTableUID, int32 fStart, int32 fEnd) = 0;                    // 9
  virtual int16 GetFrameMode() = 0;                                                             // 10
  virtual int16 HandlesLinkKind(const char* fKind) = 0;                                         // 11
  virtual int16 ReportLinkKind(const char* fKind) = 0;                                          // 12
  virtual int16 IsInteractive() = 0;                                                            // 13
  virtual int16 ReportError(int32 fKind, int32 fNumber, const char* fMessage) = 0;              // 14
};

enum { kModuleHooksKind = 20 };
