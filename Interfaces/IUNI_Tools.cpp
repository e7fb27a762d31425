/*
 * Passes its callers' requests on to framework and C library functions and keeps no state; only
 * FormatV adds a step, building the text apart before it touches the caller's.
 */
#include "IUNI_Tools.h"

#include "UOS_HelpTools.h"
#include "UString.h"
#include "UZFKFormat.h"

#include <ctime>

void IUNI_Tools::Release() { delete this; }

IUNI_Tools::~IUNI_Tools() {}

int32 IUNI_Tools::Random() { return OS_Random(); }

int32 IUNI_Tools::RandomRange(int32 low, int32 high) {
  return OS_RandomRange(static_cast<uint16>(low), static_cast<uint16>(high));
}

uint32 IUNI_Tools::GetTicks() { return OS_TickCount(); }

uint32 IUNI_Tools::GetTime() { return static_cast<uint32>(time(nullptr)); }

int16 IUNI_Tools::FormatV(CString* out, const char* format, va_list args) {
  if (!out || !format) return 0;
  CString text;
  int16 result = ZFK_FormatV(text, format, args);
  // Cleared only after formatting, so an argument may point into the old text; a zero result
  // leaves out empty.
  out->Clear();
  if (result) out->Assign(text.Get());
  return result;
}

const char* IUNI_Tools::GetMenuItemText(IOS_ApplicationMenu* menu, void* menuPath, int32 item,
                                        const char* text) {
  return OS_ComposeMenuItemText(menu, menuPath, item, text);
}
