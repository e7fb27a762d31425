#pragma once
// What the host object's panel list asks of a panel's custom view: the view owns the host
// window a module dialog is embedded in. The plug-in's custom view widget implements it; the
// views belong to the program's widget database.
#include <windows.h>

#include "UOS_Dlog.h"
#include "sdk/IDs.h"
#include "sdk/PMString.h"

class PanelHostView {
public:
  virtual HWND GetHostWindow() const = 0;
  virtual int32 GetPanelID() = 0;  // the dialog recorded for its index in the workspace, 0 when none
  virtual int32 GetPanelIndex() const = 0;
  virtual UID GetPersistentIdentity() const = 0;
  virtual void ResizeContent(int32 fWidth, int32 fHeight) = 0;
  virtual void SetContent(COS_DlogOwner* fContent) = 0;
  virtual COS_DlogOwner* GetContent() const = 0;
  virtual void SetTitle(const PMString& fTitle) = 0;
  // Both heights include the resize extra when the content is resizable.
  virtual void GetSizeLimits(int32* fMinWidth, int32* fMinHeight, int32* fMaxWidth, int32* fMaxHeight) const = 0;

protected:
  ~PanelHostView() = default;
};
