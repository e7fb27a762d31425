#pragma once
// Small services behind an interface (factory type 47): random numbers, ticks, the time, the
// framework formatter and menu-item texts. The slot order is a contract with the other
// deliverables; the destructor comes last.
#include "IUNI_Object.h"
#include "UZFKTypes.h"

#include <cstdarg>

class CString;
class IOS_ApplicationMenu;

class IUNI_Tools : public IUNI_Object {
public:
  IUNI_Tools() {}

  void Release() override;                            // deletes the object
  virtual int32 Random();                             // 0 to 32767
  virtual int32 RandomRange(int32 low, int32 high);   // low to high
  virtual uint32 GetTicks();                          // 1/60 seconds since system start
  virtual uint32 GetTime();                           // seconds since 1 January 1970
  // The formatter's result; out receives the text when the result is non-zero.
  virtual int16 FormatV(CString* out, const char* format, va_list args);
  virtual const char* GetMenuItemText(IOS_ApplicationMenu* menu, void* menuPath, int32 item,
                                      const char* text);
  virtual ~IUNI_Tools();
};
