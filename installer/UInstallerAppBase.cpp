/*
 * Extends the framework's application object with its own log columns, an image library loaded on
 * demand and a different split of the object factory. NewObject sends type 32 to the image loader,
 * types 44, 46 and 47 to the hosts and plug-ins, and the rest to CAppMain. The constructor lends
 * mLogLayout to the log writer, and the destructor takes it back.
 */
#include "UInstallerAppBase.h"

#include "IUNI_Images.h"
#include "IWIN_LibraryLoader.h"
#include "UB_LLArray.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMainFactory.h"
#include "UString.h"

namespace {

// Types the module's factory builds that the installer's does not.
bool IsLeftToOthers(int32 fType) { return fType == 44 || fType == 46 || fType == 47; }

typedef void* (*ObjectCreateImagesProc)();

}  // namespace

CInstallerAppBase::CInstallerAppBase(HINSTANCE fInstance)
    : CAppMain(fInstance), mImageLoader(nullptr), mImageEngine(nullptr), mImageTried(0) {
  GetLogWriter().SetLayout(&mLogLayout);
}

CInstallerAppBase::~CInstallerAppBase() {
  // The layout goes with this object: the log ends here rather than change its columns.
  GetLogWriter().Close();
  GetLogWriter().SetLayout(nullptr);
  // The engine was created by code inside the library, so it is released before the library is
  // unloaded.
  if (mImageEngine) static_cast<IUNI_Images*>(mImageEngine)->Release();
  if (mImageLoader) {
    mImageLoader->Unload();
    mImageLoader->Release();
  }
  mImageEngine = nullptr;
  mImageLoader = nullptr;
}

void CInstallerAppBase::StartErrorCollection() {
  mCollectErrors = 1;
  delete mErrorList;
  mErrorList = nullptr;
}

void CInstallerAppBase::StopErrorCollection() { mCollectErrors = 0; }

void* CInstallerAppBase::NewObject(int32 fType, int32 fArgument) {
  if (fType == 32) return GetInstallerImageModule();
  if (IsLeftToOthers(fType)) return AskOthers(fType, fArgument);
  return CAppMain::NewObject(fType, fArgument);
}

// Hosts are asked before plug-ins, and the first object that is not null wins; null means that
// none of them builds the type.
void* CInstallerAppBase::AskOthers(int32 fType, int32 fArgument) {
  for (IOS_Application* host : mHosts)
    if (void* object = host->NewObject(fType, fArgument)) return object;
  for (COS_PluginRecord* record : mPlugins)
    if (void* object = record->mApp->NewObject(fType, fArgument)) return object;
  return nullptr;
}

void* CInstallerAppBase::GetInstallerImageModule() {
  if (mImageTried) return mImageEngine;
  // Set before the attempt, so a failure is remembered too and later calls answer null without
  // another search.
  mImageTried = 1;
  mImageLoader = static_cast<IWIN_LibraryLoader*>(CAppMain::NewObject(7, 0));
  if (!mImageLoader) return nullptr;
  mImageLoader->Reset(0);
  CString first, second;
  first.Format("%s\\ZFK_Images.dll", mModuleFolder.Get());
  second.Format("%s%sPlug-ins%sQuenvar%sZFK_Images.dll", mModuleFolder.Get(), "\\", "\\", "\\");
  // Load answers 0 on success, so the second path is tried only after the first has failed.
  if (mImageLoader->Load(first.Get()) != 0 && mImageLoader->Load(second.Get()) != 0) return nullptr;
  FARPROC proc = mImageLoader->GetProcAddress("ObjectCreateImages");
  ObjectCreateImagesProc create = reinterpret_cast<ObjectCreateImagesProc>(reinterpret_cast<void*>(proc));
  if (create) mImageEngine = create();
  return mImageEngine;
}
