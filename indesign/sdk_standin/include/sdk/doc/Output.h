#pragma once
// What leaves the program: pages exported to a file (the page-export command 9477) and print
// jobs (print styles 48385, print data 2581). No printer exists here: a print job writes
// PostScript to the file that a print-setup provider (service 2561) put into the job's print
// data, with what the PostScript insertion providers (service 2565) add at the document's setup;
// without a file the job fails ("no printer"). Each export and print job is journaled.
#include <string>

#include "../IDataBase.h"
#include "../IPMStream.h"
#include "../K2Vector.h"
#include "../LayoutRT.h"
#include "../PMString.h"

// The print data of one print job (2581), the job's own.
class IPrintData {
public:
  virtual ~IPrintData() {}
  virtual void SetPrintToFile(const PMString& fPath) = 0;  // empty: print to the printer
  virtual PMString GetPrintToFile() = 0;
};

// 2561 providers: told of a print job's steps, in this order of the interface; the job's
// print data is theirs to change before it prints.
class IPrintSetupProvider : public IPMUnknown {
public:
  virtual void StartPrintPub(IDataBase* fDoc) = 0;
  virtual void EndPrintPub(IDataBase* fDoc) = 0;
  virtual void BeforePrintUI(IDataBase* fDoc) = 0;
  virtual void AfterPrintUI(IDataBase* fDoc, bool16 fOK) = 0;
  virtual void BeforePrintJob(IDataBase* fDoc) = 0;
  virtual void AfterPrintJob(IDataBase* fDoc, bool16 fPrinted) = 0;
  virtual void SetOptions(int32_t fOptions) = 0;
  virtual void SetupPrintData(int16_t& fResult, IPrintData* fData) = 0;
};

// The base plug-in providers derive from: every step does nothing.
class CPrintSetupProvider : public CPMUnknown<IPrintSetupProvider> {
public:
  explicit CPrintSetupProvider(IBoss* fBoss) : CPMUnknown<IPrintSetupProvider>(fBoss) {}
  void StartPrintPub(IDataBase*) override {}
  void EndPrintPub(IDataBase*) override {}
  void BeforePrintUI(IDataBase*) override {}
  void AfterPrintUI(IDataBase*, bool16) override {}
  void BeforePrintJob(IDataBase*) override {}
  void AfterPrintJob(IDataBase*, bool16) override {}
  void SetOptions(int32_t) override {}
  void SetupPrintData(int16_t& fResult, IPrintData*) override { fResult = 1; }
};

// Where in the PostScript a provider is asked to insert.
enum : int32_t { kPSInsertDocumentSetup = 1, kPSInsertPageSetup = 2 };

// 2565 providers: PostScript of their own, written into the job's stream.
class IPrintInsertPSProcProvider : public IPMUnknown {
public:
  virtual PMString GetProcSetName() = 0;
  // fHandled says whether the provider wrote anything.
  virtual void InsertPS(bool16& fHandled, int32_t fPosition, bool16 fFlag, IPMStream* fStream, int32_t fPage, int32_t fReserved) = 0;
};

class LAYOUTRT_API OutputUtils {
public:
  // The pages (layout pages of the document, in the given order) into the file, with their
  // numbers and the items on them; false with the error, and no file, when one is no page.
  static bool ExportPages(IDataBase* fDoc, const K2Vector<UID>& fPages, const std::wstring& fPath, std::string& fError);
  // The session's print styles: "[Default]" is always there.
  static bool HasPrintStyle(const PMString& fName);
  // Prints the pages with the style; false with the error.
  static bool Print(IDataBase* fDoc, const PMString& fStyle, const K2Vector<UID>& fPages, std::string& fError);
};
