#pragma once
// The numbers the installer's pieces share: the node and field ids of its data file, the page
// ids of its wizard and the entries of its string table XSTR 20000.

// Data file nodes.
enum {
  kInnwLicenseList = 2000,
  kInnwLicense = 2500,
  kInnwLanguageBlock = 1000,
  kInnwProduct = 100,
  kInnwComponent = 200
};

// Fields of the licence node and of the language block.
enum { kLicensePath = 401, kLicenseLanguage = 400, kBlockLanguage = 300 };

// Product fields.
enum {
  kProdName = 1,
  kProdDocType = 2,
  kProdDefaultProgram = 3,
  kProdChosenProgram = 4,  // written in memory by the component page, a wide text
  kProdSection = 5,
  kProdNameFilter = 6,
  kProdMinVersion = 7,
  kProdMaxVersion = 8,
  kProdInfoPage = 9,  // the information page has a field of its own (field 7 is only a version)
  kProdMinWindows = 10,
  kProdMaxWindows = 11
};

// Component fields.
enum {
  kCompCaption = 1,
  kCompSelected = 2,
  kCompSource = 3,
  kCompDestination = 4,
  kCompRemoveSameNamed = 5,
  kCompPostInstall = 6
};

const int32 kMaxComponents = 8;

// Pages (XDLG resource ids) and the pseudo page of a language change.
enum {
  kPageLanguage = 20000,
  kPageLicense = 20001,
  kPageProduct = 20002,
  kPageComponents = 20003,
  kPageInstall = 20004,
  kPageRunExternal = 20005,
  kPageSplash = 20006,
  kPageFinish = 20007,
  kPageLanguageAgain = 21000
};

// The installer's string table.
enum {
  kInstallerStrings = 20000,
  kStrInstallAborted = 3,
  kStrCopy = 5,
  kStrAppNotFound = 8,
  kStrAskAbort = 20
};

// Bitmaps.
enum { kBmpAbout = 20002, kBmpSplash = 20007 };

const char* const kNotUsedDocType = "NOTUSED";
const char* const kRunComponent = "%RUN%";
