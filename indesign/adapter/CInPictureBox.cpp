/*
 * Reads and changes the picture of one frame. AttachBox only stores the frame and the front
 * document, so it has to come first; the other methods start from that pair. Content finds the
 * frame's picture and LinkOfContent that picture's link; status, path and preview come from the
 * link's resource, while format, resolution, colour and size come from the picture object itself.
 * Changes run in a command sequence that is told the result code. FillPictureRecord answers a
 * whole request through GetPictureInfo and GetPreviewBytes, and the byte sink carries the
 * preview's JPEG to the caller's handle.
 */
#include "CInPictureBox.h"

#include <cstdlib>
#include <cstring>

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "BridgeTexts.h"
#include "IOS_PictureInformation.h"
#include "IUNI_Handle.h"
#include "IUNI_NodeTree.h"
#include "IUNI_PicConvert.h"
#include "IUNI_WString.h"
#include "ModuleObjects.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"

// ---- CStreamingBytes ----

CStreamingBytes::CStreamingBytes(int32 fInitialCapacity)
    : mCapacity(fInitialCapacity), mBuffer(static_cast<uint8_t*>(malloc(static_cast<size_t>(fInitialCapacity)))) {
  // With no buffer, Write answers 0 from then on; the allocation is not tried again.
  if (!mBuffer) mCapacity = 0;
}

CStreamingBytes::~CStreamingBytes() { free(mBuffer); }

int32 CStreamingBytes::Write(const void* fBytes, int32 fCount) {
  if (!mBuffer || fCount <= 0) return 0;
  if (mPosition + fCount > mCapacity) {
    // Always enough, since mPosition never exceeds mCapacity: 10000 bytes into an empty sink of
    // 4096 give 10000 + 8192 = 18192.
    int32 capacity = fCount + 2 * mCapacity;
    uint8_t* bigger = static_cast<uint8_t*>(malloc(static_cast<size_t>(capacity)));
    // The old buffer is still in place here, so a failed growth loses nothing already written.
    if (!bigger) return 0;
    memcpy(bigger, mBuffer, static_cast<size_t>(mLength));
    free(mBuffer);
    mBuffer = bigger;
    mCapacity = capacity;
  }
  memcpy(mBuffer + mPosition, fBytes, static_cast<size_t>(fCount));
  mPosition += fCount;
  if (mPosition > mLength) mLength = mPosition;
  return fCount;
}

// ---- CInPictureBox ----

namespace {

const int32 kPreviewSide = 256;

// The code is the place in the list counted from 1: kDIB gives 1, kTIFF 10, any other class 11.
// Reordering the list changes the codes callers receive, and the loop bound has to follow its
// length.
int32 FormatCode(ClassID fClass) {
  using namespace hostimageclass;
  const ClassID order[] = {kDIB, kEPS, kGIF, kJPEG, kPCX, kPDF, kPNG, kSC, kPSD, kTIFF};
  for (int32 i = 0; i < 10; ++i)
    if (order[i] == fClass) return i + 1;
  return 11;
}

int32 ColourCode(uint32_t fColour) {
  return fColour == kColourGray ? 3 : fColour == kColourRGB ? 1 : fColour == kColourCMYK ? 2 : 4;
}

}  // namespace

// Succeeds for any UID; a frame that does not exist shows up only when a later call queries it.
// The document stays the one in front now, even if another comes forward afterwards.
int16 CInPictureBox::AttachBox(int32 fFrameUID) {
  mFrame = static_cast<UID>(fFrameUID);
  mDataBase = FrontDocumentDataBase();
  return 0;
}

// The document may have been closed since AttachBox, so it is checked before the stored pointer is
// used.
UID CInPictureBox::Content() const {
  return IsOpenDocument(mDataBase) ? ContentOfFrame({mDataBase, mFrame}) : kInvalidUID;
}

UID CInPictureBox::LinkOfContent(UID fContent) const {
  InterfacePtr<ILinkedContent> linked(QueryOn<ILinkedContent>({mDataBase, fContent}, hostlinkiid::kLinkedContent));
  InterfacePtr<ILinkManager> links(QueryOn<ILinkManager>({mDataBase, kDocumentRootUID}, hostdociid::kLinkManager));
  if (!linked || !links) return kInvalidUID;
  // A picture with several links is represented by the first one.
  K2Vector<UID> found = links->GetLinksOf(fContent);
  return found.empty() ? kInvalidUID : found.front();
}

int16 CInPictureBox::GetPictureStatus() {
  InterfacePtr<ILinkResource> resource(QueryOn<ILinkResource>({mDataBase, LinkOfContent(Content())}, hostlinkiid::kLinkResource));
  if (!resource) return kPicNone;
  // Tested before the link state, so an embedded picture counts as embedded whatever GetState
  // would say about its file.
  if (resource->GetStoredState() == kStoredEmbedded) return kPicEmbedded;
  int32 state = resource->GetState();
  return state == kLinkNormal || state == kLinkModified ? kPicLinked : state == kLinkMissing ? kPicMissing : kPicNone;
}

bool CInPictureBox::ReadPath(std::wstring& fPath) const {
  InterfacePtr<ILinkResource> resource(QueryOn<ILinkResource>({mDataBase, LinkOfContent(Content())}, hostlinkiid::kLinkResource));
  if (!resource) return false;
  fPath = resource->GetId();
  return true;
}

int16 CInPictureBox::GetPicturePathA(char* fBuffer, int32 fBufferSize) {
  if (!fBuffer) return -1;
  fBuffer[0] = 0;
  std::wstring path;
  if (!ReadPath(path)) return -1;
  // The caller's buffer size travels in the second argument; callers that give none have MAX_PATH.
  int32 size = fBufferSize > 0 ? fBufferSize : MAX_PATH;
  std::string narrow = PMString(path).GetCString();
  // An equal length fails too, because the terminator needs a byte: a size of 260 takes at most
  // 259 bytes. A path that is too long leaves the empty string set above, not a cut-off path.
  if (static_cast<int32>(narrow.size()) >= size) return -1;
  memcpy(fBuffer, narrow.c_str(), narrow.size() + 1);
  return 0;
}

int16 CInPictureBox::GetPicturePath(IUNI_WStringInterface* fPath) {
  std::wstring path;
  if (!fPath || !ReadPath(path)) return -1;
  AssignToWString(fPath, path);
  return 0;
}

int16 CInPictureBox::PlacePictureA(const char* fPath, int32 fFlags) {
  return fPath ? PlaceOrRelink(PMString(fPath).Text(), fFlags) : -1;
}

int16 CInPictureBox::PlacePicture(IUNI_WStringInterface* fPath, int32 fFlags) {
  // The cast below relies on wchar_t being 16 bits wide, as it is on Windows.
  const uchar16* units = fPath ? fPath->Get() : nullptr;
  return units ? PlaceOrRelink(reinterpret_cast<const wchar_t*>(units), fFlags) : -1;
}

int16 CInPictureBox::PlaceOrRelink(const std::wstring& fPath, int32 fFlags) {
  // Read before the relink, while the link still tells how the old picture was stored; an embedded
  // picture is then replaced by an embedded one.
  if ((fFlags & kPlaceEmbedIfEmbedded) && GetPictureStatus() == kPicEmbedded) fFlags |= kPlaceEmbed;
  if (!IsOpenDocument(mDataBase)) return -1;
  InterfacePtr<IHierarchy> frame(QueryOn<IHierarchy>({mDataBase, mFrame}, hostlayoutiid::kHierarchy));
  if (!frame) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "Relink");
  // A missing file fails in the place or the relink, which read it.
  ErrorCode result = kFailure;
  UID content = Content();
  UID link = content != kInvalidUID ? LinkOfContent(content) : kInvalidUID;
  // An empty frame gets the file placed, a linked picture is relinked. A picture without a link
  // matches neither branch, so the result stays kFailure.
  if (content == kInvalidUID) result = LinkUtils::PlaceFileInFrame(mDataBase, mFrame, fPath);
  else if (link != kInvalidUID) result = LinkUtils::RelinkLink(mDataBase, link, fPath);
  if (result == kSuccess && Content() == kInvalidUID) result = kFailure;
  if (result == kSuccess && (fFlags & kPlaceEmbed)) {
    // Looked up again, because placing into an empty frame creates the content and the link found
    // earlier is then kInvalidUID.
    UID link = LinkOfContent(Content());
    // A link that cannot be embedded stays linked, and the call still succeeds.
    if (LinkUtils::CanEmbedLink(mDataBase, link)) result = LinkUtils::EmbedLink(mDataBase, link);
  }
  sequence.SetCode(result);
  sequence.End();
  return result == kSuccess ? 0 : -1;
}

int16 CInPictureBox::ClearPicture() {
  InterfacePtr<IHierarchy> frame(QueryOn<IHierarchy>({mDataBase, mFrame}, hostlayoutiid::kHierarchy));
  if (!frame || !IsOpenDocument(mDataBase)) return -1;
  // Nothing to clear counts as success and opens no command sequence.
  if (frame->GetChildCount() == 0) return 0;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "ClearPicture");
  ErrorCode result = LinkUtils::ClearFrame(mDataBase, mFrame);
  sequence.SetCode(result);
  return result == kSuccess ? 0 : -1;
}

int16 CInPictureBox::GetPictureInfo(int32 fKind, int32* fValue, int32, int32) {
  if (!fValue) return -1;
  *fValue = 0;
  InterfacePtr<IHierarchy> frame(QueryOn<IHierarchy>({mDataBase, mFrame}, hostlayoutiid::kHierarchy));
  if (!frame || !IsOpenDocument(mDataBase)) return -1;
  // An empty frame is a success with the value 0, which FormatCode never returns, so callers can
  // tell it from a picture.
  if (frame->GetChildCount() == 0) return 0;
  UIDRef content{mDataBase, frame->GetChildUID(0)};
  InterfacePtr<IClassInfo> info(QueryOn<IClassInfo>(content, hostlinkiid::kClassInfo));
  if (!info) return -1;
  ClassID cls = info->GetClass();
  if (fKind == kBoxInfoFormat) {
    *fValue = FormatCode(cls);
    return 0;
  }
  // These two formats answer the kinds from kBoxInfoDPI to kBoxInfoWidth with success and the
  // value 0, without reading image attributes. The range test depends on the numeric order of
  // those constants.
  if (cls == hostimageclass::kEPS || cls == hostimageclass::kPDF) return fKind >= kBoxInfoDPI && fKind <= kBoxInfoWidth ? 0 : -1;
  InterfacePtr<IImageAttributes> attributes(QueryOn<IImageAttributes>(content, hostlinkiid::kImageAttributes));
  if (!attributes) return -1;
  uint32_t v = 0;
  switch (fKind) {
    case kBoxInfoDPI:
      // The whole number sits in the upper 16 bits: 0x012C0000 gives 300, and a fraction is
      // dropped.
      if (!attributes->GetAttribute(kAttrXDpi, v)) return -1;
      *fValue = static_cast<int32>(v >> 16);
      return 0;
    case kBoxInfoModel:
      if (!attributes->GetAttribute(kAttrColour, v)) return -1;
      *fValue = ColourCode(v);
      return 0;
    case kBoxInfoHeight:
    case kBoxInfoWidth:
      if (!attributes->GetAttribute(fKind == kBoxInfoHeight ? kAttrHeight : kAttrWidth, v)) return -1;
      *fValue = static_cast<int32>(v);
      return 0;
  }
  return 0;
}

// The stored proxy, so a picture whose file is missing still previews.
int16 CInPictureBox::GetPreviewBytes(IUNI_Handle* fBytes, int32* fFormat) {
  InterfacePtr<ILinkResource> resource(QueryOn<ILinkResource>({mDataBase, LinkOfContent(Content())}, hostlinkiid::kLinkResource));
  if (!fBytes || !resource) return -1;
  std::string jpeg = ImageUtils::RenderJPEG(resource->GetProxy(), kPreviewSide);
  CStreamingBytes sink(4096);
  // Write returns either the full count or 0, so any other count than the JPEG's size means the
  // sink could not grow.
  if (jpeg.empty() || sink.Write(jpeg.data(), static_cast<int32>(jpeg.size())) != static_cast<int32>(jpeg.size())) return -1;
  if (fBytes->Append(sink.Data(), sink.Length(), 0) != 1) return -1;
  if (fFormat) *fFormat = kPicDataJPEG;
  return 0;
}

// Only keys whose request value is 1 are answered. The first failure ends the call with its code,
// and answers already set stay in the tree.
int16 CInPictureBox::FillPictureRecord(IUNI_NodeTree* fTree) {
  if (!fTree) return errPointerNULL;
  CB_LLArray* request = fTree->GetOrAddArray(nullptr, kPicInfoRequest);
  CB_LLArray* answer = fTree->GetOrAddArray(nullptr, kPicInfoAnswer);
  if (!request || !answer) return errBadArgument;
  // Made before any key is looked at, so without it the call fails even when no preview was asked
  // for.
  Made<IUNI_Handle> bytes(ModuleNew<IUNI_Handle>(kObjHandle));
  if (!bytes) return -1;  // said, not answered as an empty success
  auto asked = [&](int32 fKey) { return fTree->GetLong(request, fKey, 0) == 1; };
  int32 dpi = 0, value = 0;
  int16 err = 0;
  const struct {
    int32 mAsk, mKind, mAnswer;
  } numbers[] = {{kPicInfoDPI, kBoxInfoDPI, kPicInfoDPI},
                 {kPicInfoModel, kBoxInfoFormat, PicInfoAnswerOf(kPicInfoModel)},
                 {kPicInfoFormat, kBoxInfoModel, PicInfoAnswerOf(kPicInfoFormat)}};
  for (const auto& n : numbers)
    if (asked(n.mAsk)) {
      if ((err = GetPictureInfo(n.mKind, &value, 0, 0)) != 0) return err;
      fTree->SetLong(answer, n.mAnswer, value);
    }
  for (int32 key : {kPicInfoFirstDim, kPicInfoSecondDim})
    if (asked(key)) {
      int32 kind = key == kPicInfoFirstDim ? kBoxInfoWidth : kBoxInfoHeight;
      // The size needs the resolution as well to become millimetres, so either read failing ends
      // the call before this key is answered.
      if ((err = GetPictureInfo(kind, &value, 0, 0)) != 0 || (err = GetPictureInfo(kBoxInfoDPI, &dpi, 0, 0)) != 0) return err;
      fTree->SetWString(answer, key, reinterpret_cast<const uchar16*>(FormatMillimetres(dpi, value).GrabUTF16Buffer()));
    }
  if (!asked(kPicInfoPreview)) return 0;
  // A picture with no stored proxy fails here; the answers above stay. The tool asks for the
  // preview apart from the information, so the frame's information is not lost with it.
  int32 format = 0;
  if ((err = GetPreviewBytes(bytes.get(), &format)) != 0) return err;
  // The format goes in only beside stored bytes; if SetBinary refuses them, both are left out and
  // the call still returns 0.
  if (fTree->SetBinary(answer, kPicInfoPreview, bytes.get())) fTree->SetLong(answer, kPicInfoPreviewKind, format);
  return 0;
}
