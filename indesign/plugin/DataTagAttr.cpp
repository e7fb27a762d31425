/*
 * Reads and writes through the same calls, so their order is the stored format.
 */
#include "DataTagAttr.h"

#include "sdk/IPMStream.h"

void CQuorvellDataTagAttr::ReadWrite(IPMStream* fStream, ImplementationID) {
  if (!fStream) return;
  fStream->XferInt32(mValue);
  for (int i = 0; i < 4; ++i) XferString(fStream, mStrings[i]);
  if (fStream->IsReading()) mStrings[4].Clear();
}
