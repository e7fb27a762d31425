// CInstallerMain: reading and checking the data file, and walking its language blocks.
#include "UInstallerMain.h"

#include <cstdarg>
#include <functional>

#include "UInstallData.h"
#include "UInstallerFiles.h"
#include "UInstallerIds.h"
#include "UOS_FileSystem.h"
#include "UOS_Handle.h"
#include "UZFKFormat.h"
#include "UZFK_FileTools.h"

namespace {

// Resolved through InstallerPath before use; the fault reports show it in this unresolved form.
const char* const kDataFile = "\\InstData\\Installer.innw";
const char* const kSource = "UInstallerMain";

// Collects the direct children that carry the ID and hold an array, in list order, without going
// deeper. The pointers belong to the tree, so a list must not be kept beyond ForgetInstallData. A
// null node gives an empty list, which lets callers pass a missing block or product unchecked.
std::vector<CB_LLArray*> Children(CB_LLArray* fNode, int32 fID) {
  std::vector<CB_LLArray*> out;
  if (!fNode) return out;
  for (CB_LLItem* it = fNode->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() == fID && item->GetType() == kLLType_Array)
      out.push_back(static_cast<CB_LLArray*>(item->GetValue()->GetData()));
  }
  return out;
}

int16 BlockLanguage(int16 fLanguage) { return fLanguage == kLanguageGerman ? kLanguageGerman : kLanguageEnglish; }

}  // namespace

CString InstallerPath(const char* fFrameworkPath) {
  CString path;
  ZFK_ResolvePath(fFrameworkPath, path);
  return path;
}

void InstallerReport(const char* fSource, int32 fLine, int32 fError, const char* fFormat, ...) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (!main) return;
  va_list args;
  va_start(args, fFormat);
  main->ErrorLogV(kZFKErrorKindError, fSource, fLine, -1, fError, fFormat, args);
  va_end(args);
}

int16 CInstallerMain::ReadInstallData() {
  COS_Handle bytes;
  int16 err = ZFK_ReadFileToHandle(InstallerPath(kDataFile).Get(), bytes);
  if (err) {
    // A failed read also drops the tree of an earlier one, so the walks give nothing rather than
    // old data.
    ForgetInstallData();
    InstallerReport(kSource, __LINE__, err, "Could not read: %s", kDataFile);
    return err;
  }
  err = ReadInstallDataFrom(bytes.GetData(), bytes.GetSize());
  bytes.Dispose();
  return err;
}

// mBlocks points into mData, so both are emptied together; a block pointer left behind would refer
// to deleted nodes.
void CInstallerMain::ForgetInstallData() {
  mData.DeleteFirst(-1);
  mBlocks[0] = mBlocks[1] = nullptr;
  for (int i = 0; i < 2; ++i) mLicensePage[i].Clear(), mInfoPage[i].Clear();
}

int16 CInstallerMain::ReadInstallDataFrom(const void* fBytes, int32 fCount) {
  ForgetInstallData();
  if (int16 err = mData.ReadFromBytes(fBytes, fCount)) {
    // Reading may have stopped with part of the tree built; it is dropped so that no walk meets
    // half a block.
    ForgetInstallData();
    InstallerReport(kSource, __LINE__, err, "Could not read: %s", kDataFile);
    return err;
  }
  // Only the first licence list counts. Within it a later licence of the same language replaces
  // the earlier one, and one of another language is passed over, as its number would index outside
  // mLicensePage.
  std::vector<CB_LLArray*> lists = Children(&mData, kInnwLicenseList);
  for (CB_LLArray* license : Children(lists.empty() ? nullptr : lists[0], kInnwLicense)) {
    int32 language = InnwNumber(license, kLicenseLanguage);
    if (language == kLanguageGerman || language == kLanguageEnglish) mLicensePage[language - kLanguageGerman] = InstallerPath(InnwText(license, kLicensePath));
  }
  for (CB_LLArray* block : Children(&mData, kInnwLanguageBlock)) {
    int32 language = InnwNumber(block, kBlockLanguage);
    if (language != kLanguageGerman && language != kLanguageEnglish) continue;
    mBlocks[language - kLanguageGerman] = block;
    // A second block of the same language replaces the first. The information page is cleared with
    // it, so that it cannot keep the page of a block that is no longer reached.
    mInfoPage[language - kLanguageGerman].Clear();
    for (CB_LLArray* product : Children(block, kInnwProduct)) {
      // The page comes from the first product that has both a component and a page name: if the
      // first product has no components and the second no page, the third supplies it and later
      // ones are not looked at.
      if (CountComponents(product) == 0 || !*InnwText(product, kProdInfoPage)) continue;
      mInfoPage[language - 1] = InstallerPath(InnwText(product, kProdInfoPage));
      break;
    }
  }
  return 0;
}

int16 CInstallerMain::ShowingFaults(const std::function<int16()>& fCheck) {
  StartErrorCollection();
  int16 err = fCheck();
  StopErrorCollection();
  // Decided by the collected errors and not by the result: a missing installer is listed although
  // the check passes, and the list is shown all the same.
  if (CountErrors(kZFKErrorKindError) > 0) ShowStartupErrors();
  return err;
}

// Each fault is listed where the check meets it: a missing information page once per set-up
// component that shows it.
void CInstallerMain::ReportFault(int32 fLine, const char* fFormat, ...) {
  // The text is formatted first and handed on through "%s", so a percent sign in a path or field
  // of the data file is not read as a format a second time.
  CString text;
  va_list args;
  va_start(args, fFormat);
  ZFK_FormatV(text, fFormat, args);
  va_end(args);
  InstallerReport(kSource, fLine, -1, "%s", text.Get());
}

int16 CInstallerMain::CheckInstallData() {
  // Both licence pages are looked at even when the block has failed, so their faults join the same
  // list. CheckPagePresent only ever sets the flag, so a page that is present cannot cancel an
  // earlier failure.
  int16 failed = CheckBlock(GetBlock()) ? 1 : 0;
  CheckPagePresent(mLicensePage[1], "License Eng Missing: %s", failed);
  CheckPagePresent(mLicensePage[0], "License Ger Missing: %s", failed);
  return failed ? -1 : 0;
}

// The other language's block was not checked at the start: it is checked now, and a block whose
// check fails is not switched to, so the pages never walk a block that was not checked.
int16 CInstallerMain::SwitchLanguage(int16 fLanguage) {
  const int16 before = mLanguage;
  // The language has to change before the check, because GetBlock picks the block by mLanguage. A
  // language without a block fails as one without products, and the earlier language is put back.
  SetLanguage(fLanguage, 0);
  int16 failed = ShowingFaults([&] { return CheckBlock(GetBlock()); });
  if (!failed) return 1;
  SetLanguage(before, 0);
  return 0;
}

void CInstallerMain::CheckPagePresent(CString& fPath, const char* fFormat, int16& fFailed) {
  if (fPath.GetLength() > 0 && ZFK_FileExists(fPath.Get())) return;
  ReportFault(__LINE__, fFormat, fPath.Get());
  fFailed = 1;
}

int16 CInstallerMain::CheckBlock(CB_LLArray* fBlock) {
  std::vector<CB_LLArray*> products = Children(fBlock, kInnwProduct);
  if (products.empty()) {
    ReportFault(__LINE__, "No Product to install specified in [Product]");
    return -1;
  }
  int16 language = static_cast<int16>(InnwNumber(fBlock, kBlockLanguage));
  int16 failed = 0;
  for (CB_LLArray* product : products)
    if (CheckProduct(product, language)) failed = 1;
  return failed ? -1 : 0;
}

int16 CInstallerMain::CheckProduct(CB_LLArray* fProduct, int16 fLanguage) {
  const char* section = InnwText(fProduct, kProdSection);
  int16 failed = 0;
  // Passes the section and then the text, so a format given to it needs two "%s" in that order;
  // the missing-name fault has nothing for the second and passes an empty text.
  auto fault = [&](int32 fLine, const char* fFormat, const char* fText) {
    ReportFault(fLine, fFormat, section, fText);
    failed = 1;
  };
  // Counts through the field IDs, so those from kProdName to kProdMaxWindows must stay consecutive
  // and be text fields.
  for (int32 field = kProdName; field <= kProdMaxWindows; ++field)
    if (!InnwIsText(fProduct, field)) fault(__LINE__, "Bad field in [%s]: %s", CString(field).Get());
  if (!*InnwText(fProduct, kProdName)) fault(__LINE__, "No product name in [%s]%s", "");
  if (*InnwText(fProduct, kProdNameFilter)) {
    for (int32 field : {kProdMinVersion, kProdMaxVersion})
      if (!InnwIsProgramVersion(InnwText(fProduct, field)))
        fault(__LINE__, "Bad program version in [%s]: %s", InnwText(fProduct, field));
  }
  int32 major = 0, minor = 0;
  for (int32 field : {kProdMinWindows, kProdMaxWindows}) {
    const char* text = InnwText(fProduct, field);
    if (*text && !InnwParseWindowsVersion(text, major, minor))
      fault(__LINE__, "Bad Windows version in [%s]: %s", text);
  }
  int32 count = CountComponents(fProduct);
  if (count == 0) fault(__LINE__, "No Components for [%s] %s", InnwText(fProduct, kProdName));
  if (count > kMaxComponents) fault(__LINE__, "Too many Components for [%s] %s", InnwText(fProduct, kProdName));
  // Components beyond kMaxComponents are covered by the fault above and not checked singly. The
  // reported number starts at 1, so index 6 appears as 007.
  for (int32 i = 0; i < count && i < kMaxComponents; ++i)
    if (CheckComponent(GetComponent(fProduct, i), i + 1, section, fLanguage)) failed = 1;
  return failed ? -1 : 0;
}

int16 CInstallerMain::CheckComponent(CB_LLArray* fComponent, int32 fNumber, const char* fSection, int16 fLanguage) {
  int16 failed = 0;
  auto fault = [&](int32 fLine, const char* fFormat, const char* fText) {
    ReportFault(fLine, fFormat, fSection, static_cast<long>(fNumber), fText);
    failed = 1;
  };
  for (int32 field : {kCompCaption, kCompSource, kCompDestination, kCompPostInstall})
    if (!InnwIsText(fComponent, field)) fault(__LINE__, "Bad field: [%s] %03ld %s", CString(field).Get());
  for (int32 field : {kCompSelected, kCompRemoveSameNamed})
    if (!InnwIsNumber(fComponent, field)) fault(__LINE__, "Bad number: [%s] %03ld %s", CString(field).Get());
  const char* destination = InnwText(fComponent, kCompDestination);
  if (IsRunComponent(fComponent)) {
    // ReportFault is called directly here: the missing installer is listed, but failed stays 0 and
    // the block can still pass.
    if (!ZFK_IsExistingFile(InstallerPath(destination).Get()))
      ReportFault(__LINE__, "Missing Installer: [%s] %03ld %s", fSection, static_cast<long>(fNumber),
                      destination);
    CString& page = GetInfoPage(fLanguage);
    if (page.GetLength() == 0 || !ZFK_FileExists(page.Get())) {
      ReportFault(__LINE__, fLanguage == kLanguageGerman ? "Installer Htm Ger Missing: %s"
                                                                          : "Installer Htm Eng Missing: %s",
                      page.Get());
      failed = 1;
    }
    return failed ? -1 : 0;
  }
  const char* source = InnwText(fComponent, kCompSource);
  if (!*source || !ZFK_FolderExists(InstallerPath(source).Get())) fault(__LINE__, "Missing Dir: [%s] %03ld %s", source);
  std::string placeholder, rest;
  if (!*destination || !InnwSplitDestination(destination, placeholder, rest))
    fault(__LINE__, "Bad Destination: [%s] %03ld %s", destination);
  const char* command = InnwText(fComponent, kCompPostInstall);
  if (*command && !ZFK_IsExistingFile(InstallerPath(command).Get()))
    fault(__LINE__, "Missing Command: [%s] %03ld %s", command);
  return failed ? -1 : 0;
}

CB_LLArray* CInstallerMain::GetBlock() { return mBlocks[BlockLanguage(mLanguage) - kLanguageGerman]; }

// Collects the products anew on each call, so the index follows a language switch. Outside the
// range, as with no block, the answer is nullptr.
CB_LLArray* CInstallerMain::GetProduct(int32 fIndex) {
  std::vector<CB_LLArray*> products = Children(GetBlock(), kInnwProduct);
  return fIndex >= 0 && fIndex < static_cast<int32>(products.size()) ? products[fIndex] : nullptr;
}

int32 CInstallerMain::CountProducts() { return static_cast<int32>(Children(GetBlock(), kInnwProduct).size()); }

CB_LLArray* CInstallerMain::GetComponent(CB_LLArray* fProduct, int32 fIndex) {
  std::vector<CB_LLArray*> components = Children(fProduct, kInnwComponent);
  return fIndex >= 0 && fIndex < static_cast<int32>(components.size()) ? components[fIndex] : nullptr;
}

int32 CInstallerMain::CountComponents(CB_LLArray* fProduct) {
  return static_cast<int32>(Children(fProduct, kInnwComponent).size());
}

int16 CInstallerMain::IsRunComponent(CB_LLArray* fComponent) {
  CString field(InnwText(fComponent, kCompSource));
  // Upper case makes the keyword match however the data file writes it.
  field.ToUpper();
  return field.Equals(kRunComponent) ? 1 : 0;
}

int16 CInstallerMain::DeleteEntry(const char* fPath, int32 fKind) {
  // An entry that is not copyable counts as done: kind 2 has bit 0 clear and gives 0 with the file
  // untouched, while kind 3 goes on to the deletion.
  if (!IsCopyableEntry(fKind)) return 0;
  // Windows refuses to delete a read-only file, so the attributes are cleared first.
  ZFK_FileSetAttributes(fPath, 0);
  return ZFK_FileDelete(fPath) ? 0 : -1;
}
