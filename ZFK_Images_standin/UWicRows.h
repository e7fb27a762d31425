#pragma once
// Rows of a picture decoded by the Windows Imaging Component (the formats the module has no
// reader of its own for), and the COM plumbing the module's picture work shares.
#include "UPictureInfo.h"
#include "UPixelRows.h"
#include "UOS_Scoped.h"

#include <windows.h>
#include <wincodec.h>

#include <memory>
#include <string>

// COM for the current thread during one operation; the host thread normally has it already.
class CComScope {
public:
  CComScope() : mHr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~CComScope() { if (SUCCEEDED(mHr)) CoUninitialize(); }
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;
private:
  HRESULT mHr;
};

bool MakeWicFactory(CCom<IWICImagingFactory>& fFactory);

// Information of a picture that only the system decoder knows (no header parser here), as
// format Other: size, colour model, the default resolution.
[[nodiscard]] ZFKErr WicReadUnknownInfo(IWICImagingFactory* fFactory, const std::wstring& fPath, SPictureInfo& fInfo);

// Rows of the first frame. Null with fErr set (-43 missing file, 29003 not decodable).
std::unique_ptr<CPixelRows> OpenWicRows(IWICImagingFactory* fFactory, const std::wstring& fPath, ZFKErr& fErr);
