#pragma once
// The widgets of the plug-in's panels (made from its view resource by the program): the panel
// view, which keeps user resizes within the shown dialog's size limits; the custom view, which
// owns the host window the module's dialog is embedded in and registers itself in the host
// object's panel list while it is attached; the observer that tells the shown dialog of
// selection changes; and the panel's three saved values. The contents are the module's
// dialogs, never deleted here.
#include "PluginInterfaces.h"
#include "UOS_Dlog.h"
#include "sdk/Widgets.h"

class QuorvellCustomView : public CControlView {
public:
  explicit QuorvellCustomView(IBoss* fBoss) : CControlView(fBoss) {}
  ~QuorvellCustomView() override;

  HWND GetHostWindow() const { return mHostWindow; }
  int32 GetPanelID();  // the dialog recorded for its index in the workspace, 0 when none
  int32 GetPanelIndex() const { return mIndex; }
  UID GetPersistentIdentity() const { return mIdentity; }
  void ResizeContent(int32 fWidth, int32 fHeight);
  void SetContent(COS_DlogOwner* fContent);
  COS_DlogOwner* GetContent() const { return mContent; }
  void SetTitle(const PMString& fTitle);
  // Both heights include the resize extra when the content is resizable.
  void GetSizeLimits(int32* fMinWidth, int32* fMinHeight, int32* fMaxWidth, int32* fMaxHeight) const;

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

// The index of the panel that CreatePanel is showing, -1 at all other times: the attach during
// that show leaves the content to CreatePanel.
extern int32 gShowingIndex;
