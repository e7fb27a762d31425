#pragma once
// A host program's side of the host interfaces, for tests: an IOS_Application with every slot,
// a menu (kind 1) that records its tree, and the kinds the module calls (2, 4, 5, 10, 11, 18)
// answered from a small in-memory document model. Tests choose the host kind and version code,
// read what the module did (menu tree, selection, places, modal count, requested kinds) and
// switch failures on. Picture information of a file is answered, as the layout program does it,
// through the picture conversion (type 41) of the module the test names in mPictureModule.
#include <deque>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "IOS_Application.h"

struct TestMenuItem {
  int32 mID;
  std::string mPath;     // the menu path the item was added under
  std::string mName;     // "-" for a separator
  int16 mEnabled;
  int16 mChecked;
  bool mIsSubMenu;
};

struct TestFrame {
  int32 mUID;
  int32 mPage;           // 1-based; -1 on the pasteboard (enumerated with the document's pages)
  bool mMaster;          // lies on a master page
  std::string mLayer;    // every frame needs a layer
  std::wstring mLink;    // empty: no picture
  bool mEmbedded;
  int32 mDpi;
  int32 mColorModel;     // 1 RGB, 2 CMYK, 3 Gray, 4 Other
  int32 mFormat;         // 1 DIB ... 10 TIFF, 11 Other
  int32 mWidthPx, mHeightPx;
};

struct TestLayer {
  std::string mName;
  bool mVisible;
  bool mLocked;
};

struct TestDocument {
  int32 mHandle;
  int32 mPages;
  int32 mMasterPages;
  std::vector<TestLayer> mLayers;
  std::vector<TestFrame> mFrames;
};

class TestHost : public IOS_Application {
public:
  explicit TestHost(int32 fHostKind = kHostKindLayoutApp, int32 fVersionCode = 8);
  ~TestHost() override;

  // ---- IOS_Application ----
  void* NewObject(int32 fKind, int32 fArgument) override;
  HWND CreatePanel(int32 fOpenFlags, COS_DlogOwner* fOwner, int32 fReserved) override;
  int32 DetachPanel(int32 fResID, int32 fReserved) override;
  int32 ClosePanel(int32 fResID, int32 fReserved) override;
  int16 QuitApplication(int32 fReserved) override;
  int32 GetHostKind() override;
  int32 Reserved6() override;
  int32 ResizePanel(int32 fResID, int32 fWidth, int32 fHeight) override;
  HWND GetMainWindow() override;
  int32 SetPanelTitle(int32 fResID, const char* fTitle) override;
  int32 GetHostSerialNumber(CString* fSerial) override;
  int32 Reserved11(int32 fArg1, int32 fArg2) override;
  int32 SetModalState(int16 fOn) override;
  int32 Notify(int32 fCode, int16* fOut16, int32* fOut32, int32 fReserved1, int32 fReserved2) override;
  int32 GetHostVariant() override;
  HWND GetPanelWindow(int32 fResID, int32 fReserved) override;
  IOS_Application* GetOtherHost(int32 fProductNo, int32 fReserved) override;
  int32 GetInterfaceVersion() override;
  int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) override;
  int32 CheckIdleCounter() override;
  int32 SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) override;

  // ---- what tests set and read ----
  std::vector<TestDocument> mDocuments;
  int32 mFrontDocument = -1;     // handle, -1 none
  bool mMasterPageMode = false;
  int32 mSelection = 0;          // UID selected last
  int32 mModalCount = 0;
  int32 mQuitRequests = 0;
  int32 mPlaceCount = 0;         // undo steps recorded by PlacePicture
  int32 mPlaceMs = 0;            // what each PlacePicture takes: a slow host
  bool mFailSetCurrentDoc = false, mFailSelectItem = false, mFailPictureInfo = false, mFailPlace = false;
  int32 mFailInfoOfFrame = 0;  // that frame's information request fails (files still answer)
  std::wstring mRefusePlacePath;  // PlacePicture fails for this path
  std::vector<int32> mRequestedKinds;  // every NewObject kind, in call order
  class COS_ZFKMain* mPictureModule = nullptr;  // answers the file road of GetPictureInformation
  std::string mSerial = "TESTHOST-0001";
  std::map<int32, std::string> mPanelTitles;

  // The menu tree, in the order items were added.
  std::vector<TestMenuItem> mMenuItems;
  const TestMenuItem* FindMenuItem(const std::string& fName) const;
  const TestMenuItem* FindMenuItem(int32 fID) const;

  TestDocument* FindDocument(int32 fHandle);
  TestDocument* Front() { return FindDocument(mFrontDocument); }
  TestFrame* FindFrame(int32 fUID);

  // Menu paths are handles to stable strings.
  OS_MenuRef PathHandle(const std::string& fPath);
  static const std::string& PathOf(OS_MenuRef fHandle);

private:
  int32 mHostKind;
  int32 mVersionCode;
  HWND mMainWindow;
  std::unique_ptr<IOS_ApplicationMenu> mMenu;
  std::deque<std::string> mPaths;
  // Frame UIDs of the front document to their place, rebuilt when the document or its frames change.
  std::unordered_map<int32, size_t> mFrameIndex;
  const TestDocument* mIndexedDocument = nullptr;
  size_t mIndexedFrames = 0;
};
