/*
 * Makes the object types a module can supply itself, by a switch from type number to object.
 * COS_ZFKMain::NewObject calls it after host 0 gave nothing, and the flag tells it whether to stop
 * with this answer or go on to the other hosts and plug-ins. Null with the flag true means that a
 * built-in type could not be made.
 */
#include "UOS_ZFKMainFactory.h"

#include <new>

#include "IUNI_Handle.h"
#include "UUNI_NodeTree.h"
#include "IUNI_PicConvert.h"
#include "IUNI_PointerList.h"
#include "IUNI_Tools.h"
#include "IUNI_WString.h"
#include "IUNI_ZorbPrefDB.h"
#include "IWIN_DateTime.h"
#include "IWIN_DdeMessenger.h"
#include "IWIN_File.h"
#include "IWIN_FileSystemItem.h"
#include "IWIN_FolderScan.h"
#include "IWIN_HttpDownload.h"
#include "IWIN_LibraryLoader.h"
#include "IWIN_Menu.h"
#include "UOS_ResourceFile.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "UString.h"

namespace {

// For types that report a failed constructor through mConstructFailed: a half-made object is
// deleted here, so the caller gets a whole one or null.
template <class T>
T* Make() {
  T* object = new (std::nothrow) T();
  if (object && object->mConstructFailed) {
    delete object;
    return nullptr;
  }
  return object;
}

template <class T>
T* MakePlain() {
  return new (std::nothrow) T();
}

}  // namespace

void* ZFK_NewBuiltInObject(COS_ZFKMain* fApp, int32 fType, bool& fBuiltIn) {
  fBuiltIn = true;
  switch (fType) {
    case kObjDdeMessenger: return MakePlain<IWIN_DdeMessenger>();
    case kObjHttpDownload: return MakePlain<IWIN_HttpDownload>();
    case kObjZorbPrefDB: return MakePlain<IUNI_ZorbPrefDB>();
    case kObjMenu:
    // The result travels as void*, so the cast to the interface must happen here: the interface
    // part need not lie at the start of the object.
    case kObjPopupMenu: return static_cast<IOS_ApplicationMenu*>(MakePlain<IWIN_Menu>());
    case kObjLibraryLoader: return MakePlain<IWIN_LibraryLoader>();
    case kObjString: return Make<CString>();
    case kObjFolderScan: return Make<IWIN_FolderScan>();
    case kObjPointerList: return MakePlain<IUNI_PointerList>();
    case kObjResourceFile: return Make<COS_ResourceFile>();
    case kObjDateTime: return Make<IWIN_DateTime>();
    case kObjFile: return Make<IWIN_File>();
    case kObjFileSystemItem: return Make<IWIN_FileSystemItem>();
    case kObjPicConvert: return Make<IUNI_PicConvert>();
    case kObjHandle: return MakePlain<IUNI_Handle>();
    case kObjWString: {
      // Callers across modules see only the interface part.
      IUNI_WString* text = Make<IUNI_WString>();
      return text ? static_cast<IUNI_WStringInterface*>(text) : nullptr;
    }
    case kObjNodeTree: return static_cast<IUNI_NodeTree*>(MakePlain<CUNI_NodeTree>());
    case kObjTools: return MakePlain<IUNI_Tools>();
    case kObjLogWriter:
      // Without logging the type counts as not built in, and NewObject goes on to ask the others.
      if (fApp->WantsLogging()) return &fApp->GetLogWriter();
      break;
    case kObjPreferenceProvide: return &fApp->GetPrefProvider();
    default: break;
  }
  fBuiltIn = false;
  return nullptr;
}
