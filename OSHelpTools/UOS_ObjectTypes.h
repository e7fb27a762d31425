#pragma once
// Type codes of the object factory (COS_ZFKMain::NewObject). Host object kinds (IOS_Application.h)
// and module object types share this one number space; the host is asked first for every code.
enum {
  kObjDdeMessenger = 0,
  kObjMenu = 1,                // the application menu (the host's under a layout host)
  kObjLibraryLoader = 7,
  kObjString = 9,              // CString
  kObjHttpDownload = 15,
  kObjPopupMenu = 16,
  kObjFolderScan = 17,
  kObjPointerList = 19,
  kObjResourceFile = 28,
  kObjImageEngine = 32,        // answered only by the image module, a plug-in module
  kObjDateTime = 34,
  kObjFile = 35,
  kObjFileSystemItem = 36,
  kObjLogWriter = 38,          // the application object's own log writer; only when it wants logging
  kObjPreferenceProvide = 40,  // the application object's own preference provider
  kObjPicConvert = 41,
  kObjHandle = 42,             // IUNI_Handle
  kObjWString = 43,            // IUNI_WString (the interface part of the object)
  kObjNodeTree = 44,
  kObjZorbPrefDB = 46,
  kObjTools = 47
};
