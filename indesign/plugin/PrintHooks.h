#pragma once
// The plug-in's print hooks, bound by no class of the shipped table: a PostScript insertion that
// writes the document information as a "/DOCINFO pdfmark" at the document's setup, and a
// print-setup provider that hands the document adapter's print-to-file path to the print job
// while the adapter prints.
#include <string>

#include "sdk/Services.h"
#include "sdk/doc/Output.h"

class PrtPrintInsertPsProcProvider : public CPMUnknown<IPrintInsertPSProcProvider> {
public:
  explicit PrtPrintInsertPsProcProvider(IBoss* fBoss) : CPMUnknown<IPrintInsertPSProcProvider>(fBoss) {}
  PMString GetProcSetName() override { return PMString("KvPsInject"); }
  // Only at the document's setup (position 1, flag clear) and while the adapter's host object lives.
  void InsertPS(bool16& fHandled, int32_t fPosition, bool16 fFlag, IPMStream* fStream, int32_t, int32_t) override;
};

class PrtPrintInsertPsSetupService : public CServiceProvider {
public:
  explicit PrtPrintInsertPsSetupService(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override;
  ServiceID GetServiceID() override;
};

class QuorvellPrintSetupProvider : public CPrintSetupProvider {
public:
  explicit QuorvellPrintSetupProvider(IBoss* fBoss) : CPrintSetupProvider(fBoss) {}
  void SetupPrintData(int16_t& fResult, IPrintData* fData) override;
};

class QuorvellPrintSetupService : public CServiceProvider {
public:
  explicit QuorvellPrintSetupService(IBoss* fBoss) : CServiceProvider(fBoss) {}
  void GetName(PMString* fName) override;
  ServiceID GetServiceID() override;
};

// The document information block: the three values escaped for PostScript strings ("\", "(" and
// ")" behind a backslash), each cut to 1023 bytes before.
std::string DocInfoBlock(const std::string& fPath, const std::string& fCreationDate, const std::string& fUserName);
