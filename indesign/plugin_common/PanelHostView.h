#pragma once
// What the host object's panel list asks of a panel's custom view: the view owns the host
// window a module dialog is embedded in. The plug-in's custom view widget implements it; the
// views belong to the program's widget database.
#include <windows.h>

#include <cstdint>

#include "sdk/IDs.h"
#include "sdk/PMString.h"

class COS_DlogOwner;  // the module's dialog the view holds; the view never calls it

class PanelHostView {
public:
  virtual HWND GetHostWindow() const = 0;
  virtual int32_t GetPanelID() = 0;  // the dialog recorded for its index in the workspace, 0 when none
  virtual int32_t GetPanelIndex() const = 0;
  virtual UID GetPersistentIdentity() const = 0;
  virtual void ResizeContent(int32_t fWidth, int32_t fHeight) = 0;
  virtual void SetContent(COS_DlogOwner* fContent) = 0;
  virtual COS_DlogOwner* GetContent() const = 0;
  virtual void SetTitle(const PMString& fTitle) = 0;
  // Both heights include the resize extra when the content is resizable.
  virtual void GetSizeLimits(int32_t* fMinWidth, int32_t* fMinHeight, int32_t* fMaxWidth, int32_t* fMaxHeight) const = 0;

protected:
  ~PanelHostView() = default;
};
