#pragma once
// CInPictureBox (host object kind 5): the picture of one graphic frame of the front document:
// its status and path, read afresh from the frame's link on every call; relinking or placing
// a file (one undo step; a failure changes nothing), clearing, format, resolution, colour and
// size, a JPEG preview, and the picture-information record; the picture's offset and scale in
// its frame and fitting it (the module's fitting calculator, kind 26, for ScaleToFrame and the
// anchored fits). Owned by its caller.
// CStreamingBytes is the growable byte sink behind the program's memory write streams.
#include <cstdint>
#include <string>

#include "BridgeDocument.h"
#include "IOS_Application.h"

class CStreamingBytes {
public:
  explicit CStreamingBytes(int32 fInitialCapacity);
  ~CStreamingBytes();
  CStreamingBytes(const CStreamingBytes&) = delete;
  CStreamingBytes& operator=(const CStreamingBytes&) = delete;
  int32 Write(const void* fBytes, int32 fCount);  // the count written, 0 when nothing could be
  const uint8_t* Data() const { return mBuffer; }
  int32 Length() const { return mLength; }
  int32 Position() const { return mPosition; }
  int32 Capacity() const { return mCapacity; }

private:
  int32 mLength = 0, mPosition = 0, mCapacity = 0;
  uint8_t* mBuffer = nullptr;
};

class CInPictureBox : public IOS_PictureBox {
public:
  void Release() override { delete this; }
  int16 AttachBox(int32 fFrameUID) override;
  int16 GetPictureStatus() override;
  int16 GetPicturePathA(char* fBuffer, int32 fBufferSize) override;
  int16 GetPicturePath(IUNI_WStringInterface* fPath) override;
  int16 PlacePictureA(const char* fPath, int32 fFlags) override;
  int16 PlacePicture(IUNI_WStringInterface* fPath, int32 fFlags) override;
  int16 FitPicture(int32 fFlags) override;
  int16 ClearPicture() override;
  int16 GetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) override;
  // The picture takes the scale (both ways), then the offset; one undo step.
  int16 SetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) override;
  int16 Reserved11(int32, int32) override { return -1; }
  int16 GetPreviewBytes(IUNI_Handle* fBytes, int32* fFormat) override;
  int16 GetPictureInfo(int32 fKind, int32* fValue, int32, int32) override;
  int16 ScaleToFrame(int32 fMode) override;  // -1 without a fitting calculator
  int16 FillPictureRecord(IUNI_NodeTree* fRequest) override;
  // For the other adapters: the file at a wide path placed into the frame (or relinked). 0 / -1.
  int16 PlaceOrRelink(const std::wstring& fPath, int32 fFlags);

private:
  UID Content() const;
  UID LinkOfContent(UID fContent) const;
  bool ReadPath(std::wstring& fPath) const;
  // The fitting steps of FitPicture and ScaleToFrame, inside the caller's command sequence;
  // the program's error code.
  [[nodiscard]] ErrorCode FitSteps(int32 fFlags, UID fContent);
  [[nodiscard]] ErrorCode ScaleByCalculator(int32 fMode, int32 fHorizontal, int32 fVertical);
  [[nodiscard]] ErrorCode RefitFrame(int32 fFlags);

  UID mFrame = kInvalidUID;
  IDataBase* mDataBase = nullptr;
  // The fit options ScaleToFrame hands the calculator while the switch is on (FitPicture's 0x100).
  int32 mFitOptions[3] = {0, 0, 0};
  bool mFitSwitch = false;
};
