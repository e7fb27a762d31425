/*
 * Feeds the shared gPrintState into the host's print job at two points: path, creation date and
 * user name go into the PostScript stream as the block DocInfoBlock builds, and the print-to-file
 * path goes into the print data.
 */
#include "PrintHooks.h"

#include "CInDocument.h"
#include "CIndesignMain.h"

void PrtPrintInsertPsProcProvider::InsertPS(bool16& fHandled, int32_t fPosition, bool16 fFlag, IPMStream* fStream, int32_t, int32_t) {
  fHandled = 0;
  // Each early return leaves fHandled at 0, so only a written block is reported as handled.
  if (fPosition != kPSInsertDocumentSetup || fFlag || !fStream || !CIndesignMain::Instance()) return;
  std::string block = DocInfoBlock(gPrintState.mDocumentPath, gPrintState.mCreationDate, gPrintState.mUserName);
  // XferByte takes a non-const pointer, hence the named local string.
  fStream->XferByte(reinterpret_cast<uint8_t*>(&block[0]), static_cast<int32_t>(block.size()));
  fHandled = 1;
}

void PrtPrintInsertPsSetupService::GetName(PMString* fName) {
  if (fName) *fName = PMString("Pixtrovar:PrtPrintInsertPsSetupService");
}

ServiceID PrtPrintInsertPsSetupService::GetServiceID() { return hostservice::kPrintInsertPS; }

void QuorvellPrintSetupProvider::SetupPrintData(int16_t& fResult, IPrintData* fData) {
  fResult = 1;
  // With no print to file the job's data stays as it came, and the result is still 1.
  if (gPrintState.mPrintToFile && fData) fData->SetPrintToFile(PMString(gPrintState.mPrintToFilePath.c_str()));
}

void QuorvellPrintSetupService::GetName(PMString* fName) {
  if (fName) *fName = PMString("Pixtrovar:QuorvellPrintSetupService");
}

ServiceID QuorvellPrintSetupService::GetServiceID() { return hostservice::kPrintSetup; }
