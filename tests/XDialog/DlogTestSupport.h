#pragma once
// Dialog descriptions built in the test, and a controller that records what the engine calls.
#include <functional>
#include <vector>
#include <windows.h>
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UB_LLArray.h"
#include "UITestKit.h"

// A dialog description: size, title and items, in the keys the engine reads.
class TestDescription {
public:
  TestDescription(int32 fWidth, int32 fHeight, const char* fTitle = "Test") {
    CB_LLArray* props = mTree.AddCB_LLArray(kDlogKeyProps, 0);
    props->AddInt32(kDlogPropWidth, fWidth);
    props->AddInt32(kDlogPropHeight, fHeight);
    CB_LLArray* title = props->AddCB_LLArray(kDlogPropTitle, 0);
    title->AddCString(1, fTitle);
  }
  void Prop(int32 fKey, int32 fValue) { mTree.GetCB_LLArray(kDlogKeyProps)->SetInt32(fKey, fValue); }
  // An item; answers its property list for texts and contents.
  CB_LLArray* Item(int32 fID, int32 fType, int32 fTop, int32 fLeft, int32 fBottom, int32 fRight, int32 fFlags = 0,
                   int32 fFlags2 = 0, const char* fText = nullptr) {
    CB_LLArray* node = mTree.AddCB_LLArray(kDlogKeyItem, 0);
    node->AddInt32(kItemKeyID, fID);
    node->AddInt32(kItemKeyType, fType);
    node->AddInt32(kItemKeyTop, fTop);
    node->AddInt32(kItemKeyLeft, fLeft);
    node->AddInt32(kItemKeyBottom, fBottom);
    node->AddInt32(kItemKeyRight, fRight);
    node->AddInt32(kItemKeyFlags, fFlags);
    node->AddInt32(kItemKeyFlags2, fFlags2);
    CB_LLArray* props = node->AddCB_LLArray(kItemKeyProps, 0);
    if (fText) Text(props, kItemPropText, fText, fText);
    return props;
  }
  static void Text(CB_LLArray* fList, int32 fKey, const char* fGerman, const char* fEnglish) {
    CB_LLArray* t = fList->AddCB_LLArray(fKey, 0);
    t->AddCString(1, fGerman);
    if (fEnglish) t->AddCString(2, fEnglish);
  }
  CB_LLArray* Tree() { return &mTree; }

private:
  CB_LLArray mTree;
};

// A controller that records the hooks; actions can be hung into them.
class TestDlog : public COS_Dlog {
public:
  TestDlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
      : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {
    ++sAlive;
  }
  ~TestDlog() override {
    --sAlive;
    ++sDeleted;
  }
  void WAPFillItems() override {
    if (onFill) onFill(this);
  }
  void WAPItemHit(int32 fItemID, int32 fValue) override {
    hits.push_back(fItemID);
    lastValue = fValue;
    if (onHit) onHit(this, fItemID);
  }
  int32 WAPCloseRequest() override { return closeAnswer; }
  int16 CloseWithAll() override { return closeWithAll; }
  void WAPClosed(int32 fResult) override { closed.push_back(fResult); }
  void WAPTimer(int32 fTimerID) override {
    ++ticks;
    ++tickDepth;
    if (tickDepth > maxTickDepth) maxTickDepth = tickDepth;
    if (onTimer) onTimer(this, fTimerID);
    --tickDepth;
  }
  void WAPDragFileOW(int32 fItemID, CWString& fNames) override {
    dropItem = fItemID;
    dropWide.assign(fNames.Get());
  }
  void WAPDragFileO(int32, CString& fNames) override { dropAnsi.assign(fNames.Get()); }
  void WAPChanged(int32 fKind, int32, int32) override { changes.push_back(fKind); }
  void DlogMessage(int32 fCode, int32, COS_Dlog_Paras* fParams) override {
    if (onMessage) onMessage(this, fCode, fParams);
  }

  std::vector<int32> hits;
  std::vector<int32> closed;
  std::vector<int32> changes;   // kinds of WAPChanged
  int32 lastValue = 0;
  int32 closeAnswer = 1;
  int16 closeWithAll = 0;
  int32 ticks = 0, tickDepth = 0, maxTickDepth = 0;
  int32 dropItem = 0;
  std::wstring dropWide;
  std::string dropAnsi;
  std::function<void(TestDlog*)> onFill;
  std::function<void(TestDlog*, int32)> onHit;
  std::function<void(TestDlog*, int32)> onTimer;
  std::function<void(TestDlog*, int32, COS_Dlog_Paras*)> onMessage;

  static int32 sAlive;
  static int32 sDeleted;
};

// The one application object of the test program (made by the test environment).
UITestApp& TestApp();
// Makes the next dialogs of the test ids (9000 to 9099) TestDlog controllers, handing each new
// one to fMade; the standard ids stay the framework's.
void UseTestDialogs(std::function<void(TestDlog*)> fMade = nullptr);
// Opens a modeless test dialog from the description; null when it failed.
TestDlog* OpenTestDialog(TestDescription& fDescription, int32 fResID = 9000, int32 fExtraFlags = 0);
