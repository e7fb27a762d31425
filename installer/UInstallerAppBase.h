#pragma once
// The installer's revision of the framework's application object: the module host's
// CAppMain with what the installer's framework does differently. Error collection is switched
// by two operations of its own (so the error list shows only the faults of one phase), the
// image engine comes from "ZFK_Images.dll" that this object loads itself, and the factory
// does not build the node tree, preference database and tools objects (44, 46, 47): those go
// to the hosts and plug-in modules like any type the factory does not know. Its log writer
// follows the installer's own layout.
#include "UAppMain.h"
#include "UInstallerLogLayout.h"

class IWIN_LibraryLoader;

class CInstallerAppBase : public CAppMain {
public:
  explicit CInstallerAppBase(HINSTANCE fInstance);
  ~CInstallerAppBase() override;

  void* NewObject(int32 fType, int32 fArgument) override;

  void StartErrorCollection();  // on, and the list collected so far is dropped
  void StopErrorCollection();   // off; the list keeps its entries

  // The image engine from the library beside the program (else in Plug-ins\Quenvar below it),
  // loaded on the first call only; null when the library or its export is missing.
  void* GetInstallerImageModule();

private:
  void* AskOthers(int32 fType, int32 fArgument);

  CInstallerLogLayout mLogLayout;
  IWIN_LibraryLoader* mImageLoader;
  void* mImageEngine;
  int16 mImageTried;
};
