#pragma once
// Documents and layout windows. A document is one database whose root (UID 1) is the document
// boss; the program's document list keeps them in opening order, the front document is the one
// of the frontmost layout window. Documents are opened, saved and closed through DocumentUtils,
// which the program's menus and scripts use as the plug-ins do.
#include <string>
#include <vector>

#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../PMString.h"

namespace hostdociid {
constexpr PMIID kDocument(3586);
constexpr PMIID kSpreadList(1281);
constexpr PMIID kMasterSpreadList(5121);
constexpr PMIID kPageList(1324);
constexpr PMIID kLayerList(769);
constexpr PMIID kLinkManager(35905);
}  // namespace hostdociid

constexpr UID kDocumentRootUID = 1;

// 3586 on the document boss.
class IDocument : public IPMUnknown {
public:
  virtual PMString GetName() = 0;
  virtual std::wstring GetPath() = 0;  // empty when never saved
  virtual bool IsModified() = 0;
};

struct DocumentSetup {
  double mPageWidth = 595.276;
  double mPageHeight = 841.89;
  int32_t mPageArrangement = 1;  // the page-arrangement preference's value (Pages.h)
};

class LhdDocument;

class LAYOUTRT_API DocumentUtils {
public:
  // Opens a document file; null with the error (no alert) when it does not open.
  static IDataBase* Open(const std::wstring& fPath, std::string& fError);
  static IDataBase* New(const DocumentSetup& fSetup);
  // Saves in place (empty path) or under the path; false with the error. fWritten (when given)
  // says whether the file was written or had nothing to change ("unchanged").
  static bool Save(IDataBase* fDoc, const std::wstring& fPathOrEmpty, std::string& fError, bool* fWritten = nullptr);
  static void Close(IDataBase* fDoc);
  static std::vector<IDataBase*> OpenDocuments();  // in opening order
  static IDataBase* Front();                       // null when none is open
  static void SetFront(IDataBase* fDoc);           // what activating a layout window does
  static bool IsOpen(IDataBase* fDoc);
  // Whether the document may close now: it is open and no command sequence runs on it.
  static bool CanClose(IDataBase* fDoc);
  // A document opened by a plug-in has no layout window until one is opened for it (the
  // program's window shows it); false when the document is not open.
  static bool OpenLayoutWindow(IDataBase* fDoc);
  static bool HasLayoutWindow(IDataBase* fDoc);
  static std::wstring PathOf(IDataBase* fDoc);  // its file, empty when it has none yet
  // The int32 handle the host interfaces name an open document by: from 1 upward, never reused.
  static int32_t HandleOf(IDataBase* fDoc);        // -1 when not open
  static IDataBase* FromHandle(int32_t fHandle);   // null when no open document has it
  // The saved form, for the program's drawing and for reading a document back.
  static const LhdDocument* FileOf(IDataBase* fDoc);
  // Undo steps of the document: count and the name of the last one; undo takes the last back.
  static int32_t UndoCount(IDataBase* fDoc);
  static PMString LastUndoName(IDataBase* fDoc);
  static bool Undo(IDataBase* fDoc);
  // Steps taken back can be taken again, the last first, until a new step is made.
  static int32_t RedoCount(IDataBase* fDoc);
  static bool Redo(IDataBase* fDoc);
};
