#pragma once
// Framework paths: ":PREF:..." (the module's preferences folder), ":TEMP:..." (its temporary
// folder), colon-separated module-relative paths, "..\" paths and plain Windows paths.
// COS_FileSystem turns one into a Windows path; OS_GetSpecialFolder resolves the Windows folder
// tokens ("%SysUserPreferences%", "%SysTemporary%", ...).
#include <string>

#include "UZFKObject.h"
#include "UZFKTypes.h"

class CString;

class COS_FileSystem : public virtual CZFKObject {
public:
  // Copies the path into a string of its own.
  explicit COS_FileSystem(const char* fPath);
  // Works on the caller's string, which is normalised in place.
  explicit COS_FileSystem(CString* fPath);
  ~COS_FileSystem() override;
  COS_FileSystem(const COS_FileSystem&) = delete;
  COS_FileSystem& operator=(const COS_FileSystem&) = delete;

  // 0, or 29022 when a "..\" path climbs above its root; the path is then that root.
  int16 Resolve();
  int16 GetError() const { return mError; }  // the answer of the last Resolve (the constructor's)
  CString* GetPath() const { return mPath; }
  const char* GetText() const;

private:
  int16 ResolveText(CString& fText);

  CString* mPath;
  int16 mOwned;
  int16 mError;
};

// Resolves a whole-text, case-sensitive folder token into fFolder; -43 for any other text or
// when the system query fails.
int16 OS_GetSpecialFolder(CString& fFolder, const char* fToken);
// The same in wide text: one of the six tokens, compared whole; -43 for any other text and
// when the lookup fails.
int16 OS_GetSpecialFolderW(std::wstring& fFolder, const wchar_t* fToken);

// Resolves a framework path into a Windows path (the shortcut over COS_FileSystem): 0, 29022
// when it climbs above its root, or 29000 when the resolver cannot be made.
int16 ZFK_ResolvePath(const char* fPath, CString& fResolved);

// A Windows path in the form the wide file calls take at any length: a narrow path is read in
// the system code page, and an absolute path is made whole ("." and ".." taken out, "/" turned
// into "\") and gets the long-path prefix ("\\?\" or "\\?\UNC\"). A relative or prefixed path
// passes unchanged.
std::wstring OS_LongPathW(const char* fWindowsPath);
std::wstring OS_LongPathW(const std::wstring& fWindowsPath);
// Back from a wide name to the system code page: false when a character has no narrow form
// (the text then holds "?" in its place).
bool OS_NarrowText(const std::wstring& fWide, std::string& fOut);
// A narrow text read in the system code page, as the wide calls take it (no long-path prefix).
std::wstring OS_WideText(const char* fText);
// The framework keeps paths in the system code page: a path of an existing file or folder whose
// letters the code page cannot carry (Cyrillic, CJK, emoji in a user's folders) is given in its
// short form, whose names are plain letters. False when even that has no narrow form.
bool OS_NarrowPath(const std::wstring& fWide, std::string& fOut);
// True when the last component names a DOS device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
// any extension): the system opens those anywhere, but they are no files.
bool OS_IsDeviceName(const std::wstring& fPath);
// True for an entry of a folder listing (its system attributes and the reparse tag the listing
// hands with a reparse point, WIN32_FIND_DATAW's dwReserved0) that is a link: a name surrogate
// (symbolic link, junction, mount point), or a reparse point handed without a tag, as this
// platform lists its symbolic links to folders. Other reparse points (cloud files kept online,
// deduplicated files, other filter drivers) are the files and folders they hold.
bool OS_IsLinkEntry(uint32 fAttributes, uint32 fReparseTag);
// True for a folder entry that a walk through subfolders goes into: a folder that is no link.
// Every walker passes links over, so a link back up makes no loop and each folder is searched
// once, under its own path.
bool OS_WalkEntersFolder(uint32 fAttributes, uint32 fReparseTag);
// Deletes every file and subfolder below fFolder (a path as the wide calls take it, no volume
// root: the callers refuse those), depth first. A link (OS_IsLinkEntry, and a file link this
// platform lists as a plain file) is removed itself, never what it shows; where the system
// reaches only what a link shows (this platform follows its symbolic links in every deletion),
// the link stays, and so does its folder. fClearReadOnly: read-only entries lose the attribute
// and go too. Single failures are ignored.
void OS_DeleteTreeContents(const std::wstring& fFolder, bool fClearReadOnly);
// Deletes one file, or a link itself, by the same rule. False when it stays.
bool OS_DeleteFileItself(const std::wstring& fPath);
