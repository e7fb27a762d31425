/*
 * Wraps short conversations with the host about pages, picture boxes and measurement values. Most
 * functions create a host object through the factory, use it and let a scoped holder release it;
 * the formatting functions work on a value the caller passes in. Picture box calls attach the
 * object to a frame before asking or changing anything. Both placing functions share one helper,
 * which checks the file before the host is told to place it.
 */
#include "UOS_HostCalls.h"

#include "IOS_Application.h"
#include "IWIN_FileSystemItem.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "UWString.h"

namespace {

// A host object made through the factory for the length of one wrapper call.
template <class T> class CHostObject {
public:
  // The factory's untyped pointer is cast without a check, so fKind must name the kind of object
  // that T describes.
  explicit CHostObject(int32 fKind) : mObject((T*)ZFK_NewObject(fKind, 0)) {}
  ~CHostObject() { if (mObject) mObject->Release(); }
  // Two holders of one object would release it twice.
  CHostObject(const CHostObject&) = delete;
  CHostObject& operator=(const CHostObject&) = delete;
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

private:
  T* mObject;
};

bool IsExistingFile(CWString& fPath) {
  CHostObject<IWIN_FileSystemItem> item(kObjFileSystemItem);
  int32 attributes = 0;
  // The tests run in order and stop at the first failure, so a missing object, a refused path or
  // unreadable attributes all count as no existing file.
  return item && item->SetPath(&fPath.mString, 0, 0) == errNoErr &&
         item->GetAttributes(&attributes) == errNoErr && (attributes & 0x01);
}

// Places an existing file into the frame; fEmbed -1 keeps the frame's current embed state.
int16 PlaceIntoBox(int32 fFrameUID, const uchar16* fPath, int16 fMasterPage, int16 fEmbed) {
  CWString path(fPath ? fPath : (const uchar16*)L"");
  CHostObject<IOS_PictureBox> box(kHostObjPictureBox);
  if (!box) return errFailed;
  box->AttachBox(fFrameUID);
  if (!IsExistingFile(path)) return errFailed;
  // A negative fEmbed reads the frame's present state, which has to happen before the new picture
  // is placed. Otherwise only 1 embeds: fEmbed 0 with fMasterPage 1 passes kPlaceOnMaster alone.
  bool embed = fEmbed < 0 ? box->GetPictureStatus() == kPicEmbedded : fEmbed == 1;
  int32 flags = (embed ? kPlaceEmbed : 0) | (fMasterPage == 1 ? kPlaceOnMaster : 0);
  return box->PlacePicture(&path.mString, flags);
}

void FormatFixedValue(IOS_FixedValue* fValue, CString& fText, int32 fMode) {
  if (fValue) fValue->ToString(&fText, fMode);
}

}  // namespace

int32 OS_GetPageOfBox(int32 fItemUID) {
  CHostObject<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  return layout ? layout->GetPageOfItem(fItemUID) : -1;
}

int32 OS_GetPageCount() {
  CHostObject<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  return layout ? layout->GetPageCount() : 0;
}

int32 OS_GetMasterPageCount() {
  CHostObject<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  return layout ? layout->GetMasterPageCount() : 0;
}

int32 OS_GetOpenDocumentCount() {
  CHostObject<IOS_LayoutHelpers> layout(kHostObjLayoutHelpers);
  return layout ? layout->GetOpenDocumentCount() : 0;
}

int16 OS_GetPictureBoxStatus(int32 fFrameUID, int32* fStatus) {
  // Gives the caller a defined value even when no object can be made. The return code, not this
  // value, tells whether the status was really read.
  if (fStatus) *fStatus = kPicLinked;
  CHostObject<IOS_PictureBox> box(kHostObjPictureBox);
  if (!box) return errFailed;
  box->AttachBox(fFrameUID);
  int32 status = box->GetPictureStatus();
  if (fStatus) *fStatus = status;
  return errNoErr;
}

int16 OS_GetPictureBoxPath(int32 fFrameUID, CWString& fPath) {
  CHostObject<IOS_PictureBox> box(kHostObjPictureBox);
  if (!box) return errFailed;
  box->AttachBox(fFrameUID);
  // The host fills a local path, so the caller's text changes only on success.
  CWString path;
  int16 err = box->GetPicturePath(&path.mString);
  if (err == errNoErr) fPath.Assign(path);
  return err;
}

int16 OS_IsPictureBoxEmbedded(int32 fFrameUID) {
  CHostObject<IOS_PictureBox> box(kHostObjPictureBox);
  if (!box) return 0;
  box->AttachBox(fFrameUID);
  return box->GetPictureStatus() == kPicEmbedded ? 1 : 0;
}

int16 OS_RelinkPictureBox(int32 fFrameUID, const uchar16* fPath, int16 fMasterPage) {
  return PlaceIntoBox(fFrameUID, fPath, fMasterPage, -1);
}

int16 OS_PlacePictureInBox(int32 fFrameUID, const uchar16* fPath, int16 fMasterPage, int16 fEmbed) {
  // Everything except 1 becomes 0 here, so a caller's -1 cannot reach the helper and mean "keep
  // the present state".
  return PlaceIntoBox(fFrameUID, fPath, fMasterPage, fEmbed == 1 ? 1 : 0);
}

void OS_FormatFixedValueMM(IOS_FixedValue* fValue, CString& fText) { FormatFixedValue(fValue, fText, 0); }

void OS_FormatFixedValuePER(IOS_FixedValue* fValue, CString& fText) { FormatFixedValue(fValue, fText, 1); }

void OS_FormatFixedValueAN(IOS_FixedValue* fValue, CString& fText) { FormatFixedValue(fValue, fText, 2); }
