#pragma once
// File and path tools of the framework. Narrow paths are framework paths, resolved through
// COS_FileSystem before the system sees them; wide paths are Windows paths and go through the
// file-system item (type 36), the file object (35) and the date object (34) of the factory.
#include "UZFKTypes.h"

class COS_Handle;
class CString;
class CWString;
class IWIN_FileSystemItem;

// Existence and access (1 yes, 0 no).
int16 ZFK_FileExists(const char* fPath);
int16 ZFK_FileCanOpen(const char* fPath, int16 bReadOnly);
int16 ZFK_FileCanOpenW(CWString& fPath, int16 bReadOnly);
int16 ZFK_ItemExistsW(CWString& fPath);
// The test runs on a worker thread; after fMilliseconds the caller stops waiting (29012) and
// the worker finishes on its own. With fOutError: 0 exists, -43 missing, or the wait's error.
int16 ZFK_FileExistsTimeout(CWString& fPath, int32 fMilliseconds, int16* fOutError);
int16 ZFK_FolderExistsTimeout(CWString& fPath, int32 fMilliseconds, int16* fOutError);
// 1 when a file can be made (and is then removed) inside the existing folder.
int16 ZFK_CanWriteFolder(const char* fPath);

// Changing files.
int16 ZFK_FileDelete(const char* fPath);                       // 1 removed, 0 not
int16 ZFK_FileDeleteW(CWString& fPath);                        // 1 removed, 0 not
int16 ZFK_FileRename(const char* fNewPath, const char* fOldPath);  // 0, or -1; paths taken as given
int16 ZFK_CreateFolder(const char* fPath);                     // 0, or the Windows error (one level)

// Whole-file reads and writes. The writers replace a file only by a completely written one.
// Without comment lines and trailing comments; the lines that begin within the first fMaxBytes
// of the file (all when negative).
int16 ZFK_ReadTextLines(const char* fPath, CString& fOut, int64 fMaxBytes = -1);
int16 ZFK_ReadFileToHandle(const char* fPath, COS_Handle& fOut);
// The same of a wide path: 0, -43 when it cannot be opened, -108 when memory runs short, -39
// when the read fails.
int16 ZFK_ReadFileToHandleW(CWString& fPath, COS_Handle& fOut);
int16 ZFK_WriteTextFile(const char* fPath, COS_Handle& fBytes, const char* fCreator);
int16 ZFK_FileWrite(const char* fPath, CString& fText, const char* fCreator);
int16 ZFK_FileWriteW(CString& fText, CWString& fPath);
int16 ZFK_WriteHandleToFileW(CWString& fPath, COS_Handle& fBytes);

// Names and paths.
// A name in the folder that no entry has yet: 0, 29022 for a folder above its root, or 29003
// when a thousand names in a row are taken.
int16 ZFK_MakeTempFileName(const char* fFolder, CString& fOut, const char* fName);
// 1 and the last component, 0 without separator. A Windows path (one with a backslash, relative
// ones too) is cut at either slash, whatever mix it holds; a colon path at its colons.
int16 ZFK_GetFileName(CString& fPath, CString* fOut);
int16 ZFK_GetFileNameW(CWString& fPath, CWString* fOut, int16 bBackslash);
void ZFK_GetFolderPathW(CWString& fPath, CWString* fOut);
void ZFK_RemoveExtensionW(CWString& fPath);
int16 ZFK_SplitExtension(const char* fPath, CString* fExtension, CString* fName);

// Dates.
int16 ZFK_GetFileDateW(CWString& fPath, CWString& fOut);
// The same of an item already made (a disk walk's entry answers from what the walk read).
int16 ZFK_GetItemDateW(IWIN_FileSystemItem& fItem, CWString& fOut);
int16 ZFK_GetFileTimeW(CWString& fPath, int64* fOut);  // seconds since 1970 (UTC), 64-bit: any year
