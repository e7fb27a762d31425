#pragma once
// The widgets of the plug-in's panels (made from its view resource by the program): the panel
// view, which keeps user resizes within the shown dialog's size limits; the custom view, which
// owns the host window the module's dialog is embedded in and registers itself in the host
// object's panel list while it is attached; the observer that tells the shown dialog of
// selection changes; and the panel's three saved values. The contents are the module's
// dialogs, never deleted here.
#include "PanelHostView.h"
#include "PluginInterfaces.h"
#include "UOS_Dlog.h"
#include "sdk/Widgets.h"

class QuorvellCustomView : public CControlView, public PanelHostView {
public:
  explicit QuorvellCustomView(IBoss* fBoss) : CControlView(fBoss) {}
  ~QuorvellCustomView() override;

  HWND GetHostWindow() const override { return mHostWindow; }
  int32 GetPanelID() override;
  int32 GetPanelIndex() const override { return mIndex; }
  UID GetPersistentIdentity() const override { return mIdentity; }
  void ResizeContent(int32 fWidth, int32 fHeight) override;
  void SetContent(COS_DlogOwner* fContent) override;
  COS_DlogOwner* GetContent() const override { return mContent; }
  void SetTitle(const PMString& fTitle) override;
  void GetSizeLimits(int32* fMinWidth, int32* fMinHeight, int32* fMaxWidth, int32* fMaxHeight) const override;

  void AdaptToParentsSize(const PMPoint& fParentSize) override;
  void DoAutoAttach() override;
  void DoAutoDetach() override;

private:
  void ResizeChildWindow();

  int32 mIndex = -1;
  UID mIdentity = kInvalidUID;
  HWND mHostWindow = nullptr;
  COS_DlogOwner* mContent = nullptr;
  int32 mMinWidth = 0, mMaxWidth = 0, mMaxHeight = 0, mMinHeight = 0;
  int16 mResizable = 0;
  int32 mResizeExtra = 15;
  int32 mPendingWidth = 0, mPendingHeight = 0;
};

class QuorvellControlView : public PanelView {
public:
  explicit QuorvellControlView(IBoss* fBoss) : PanelView(fBoss) {}
  PMPoint ConstrainDimensions(const PMPoint& fRequested) override;
};

class QuorvellSelectionObserver : public ActiveSelectionObserver {
public:
  explicit QuorvellSelectionObserver(IBoss* fBoss) : ActiveSelectionObserver(fBoss, hostiid::kObserver) {}

protected:
  void HandleSelectionChanged(const ClassID& fChange) override;
};

class CPanelInfo : public CPMUnknown<IPanelInfo> {
public:
  explicit CPanelInfo(IBoss* fBoss) : CPMUnknown<IPanelInfo>(fBoss) {}
  int32 GetValue1() override { return mValues[0]; }
  int32 GetValue2() override { return mValues[1]; }
  int32 GetValue3() override { return mValues[2]; }
  void MarkChanged() override { PreDirty(kInvalidImpl, 1); }
  void ReadWrite(IPMStream* fStream, ImplementationID fImpl);

private:
  int32 mValues[3] = {0, 0, 0};
};
