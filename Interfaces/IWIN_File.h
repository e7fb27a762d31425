#pragma once
// IWIN_File (factory type 35): a Win32 file handle opened on a file-system item. Results are
// 16-bit codes: 0 success, 29003 when an operation needs an open handle and there is none,
// otherwise the Windows error code of the failed call.
#include <windows.h>

#include "IUNI_Object.h"
#include "UZFKObject.h"

class CWString;
class IWIN_FileSystemItem;

enum {
  kFileOpenRead = 1,       // read access, sharing read
  kFileOpenWrite = 2,      // write access, sharing write
  kFileOpenReadWrite = 3,  // both, sharing both
  kFileOpenAttributes = 4  // no access (attributes only)
};

class IWIN_File : public IUNI_Object, public virtual CZFKObject {
public:
  IWIN_File();

  // ---- slot order is a contract ----
  void Release() override;                             // 0
  virtual int16 Attach(IWIN_FileSystemItem* fItem);    // 1: keeps a clone; -43 without one
  virtual int16 Create();                              // 2: creates or empties the file, closes it again
  virtual int16 Open(int32 fIgnored, int32 fMode);     // 3: closes first when open
  virtual int64 GetPosition();                         // 4: 0 when closed or on failure
  virtual int16 SetPosition(int64 fPosition);          // 5
  virtual int64 GetSize();                             // 6: keeps the position; 0 when closed or on failure
  virtual int16 SetSize(int64 fSize);                  // 7: moves there and ends the file there
  virtual int16 Read(void* fBuffer, int32* fCount);    // 8: *fCount becomes the number read
  virtual int16 Write(const void* fBuffer, int32* fCount);  // 9: *fCount becomes the number written
  virtual int16 Flush();                               // 10
  virtual int16 Close();                               // 11: 0
  ~IWIN_File() override;

  IWIN_File(const IWIN_File&) = delete;
  IWIN_File& operator=(const IWIN_File&) = delete;

private:
  // The attached item's folder and name joined by a backslash; 29003 without an item.
  int16 PathOfItem(CWString& fPath, int16 fFolderAndName);

  IWIN_FileSystemItem* mItem;  // owned clone
  HANDLE mHandle;              // null while closed
};
