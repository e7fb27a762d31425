/*
 * Converts secrets between plain text and a hex string through Windows data protection. Sealing
 * encrypts the bytes and writes each as two hex digits; opening decodes those digits first and
 * then decrypts. Both clear their output before anything can fail, treat null or empty input as
 * success, and release the service's buffer through one helper.
 */
#include "UZFKdb_Secret.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <string>

#include "UString.h"
#include "UZFKObject.h"

namespace {

const char kHex[] = "0123456789abcdef";

int HexValue(char fDigit) {
  if (fDigit >= '0' && fDigit <= '9') return fDigit - '0';
  if (fDigit >= 'a' && fDigit <= 'f') return fDigit - 'a' + 10;
  if (fDigit >= 'A' && fDigit <= 'F') return fDigit - 'A' + 10;
  return -1;
}

// Takes digits in pairs, high half first: "4f" gives 4 * 16 + 15 = 79. On a bad digit fBytes is
// left partly filled, so use it only after true.
bool FromHex(const char* fText, std::string& fBytes) {
  size_t length = strlen(fText);
  if (length % 2) return false;
  fBytes.resize(length / 2);
  for (size_t i = 0; i < length / 2; ++i) {
    int high = HexValue(fText[2 * i]), low = HexValue(fText[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    fBytes[i] = static_cast<char>(high * 16 + low);
  }
  return true;
}

// Frees a blob the service handed out, wiping it first when it held the plain secret.
void FreeBlob(DATA_BLOB& fBlob, bool fWipe) {
  if (!fBlob.pbData) return;
  if (fWipe) SecureZeroMemory(fBlob.pbData, fBlob.cbData);
  LocalFree(fBlob.pbData);
  fBlob.pbData = nullptr;
}

}  // namespace

void ZFK_WipeText(CString& fText) {
  for (int32 i = 0; i < fText.GetLength(); ++i) fText.SetAt(i, 0);
  fText = "";
}

int16 ZFK_SealSecret(const char* fPlain, CString& fStored) {
  fStored = "";
  if (!fPlain || !*fPlain) return 0;
  // The length leaves out the terminating zero, so the sealed data holds none.
  DATA_BLOB in = {static_cast<DWORD>(strlen(fPlain)), reinterpret_cast<BYTE*>(const_cast<char*>(fPlain))};
  DATA_BLOB out = {0, nullptr};
  if (!CryptProtectData(&in, L"ZFKdb", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return static_cast<int16>(errConstructFailed);
  std::string hex;
  hex.reserve(out.cbData * 2);
  for (DWORD i = 0; i < out.cbData; ++i) {
    hex += kHex[out.pbData[i] >> 4];
    hex += kHex[out.pbData[i] & 0xF];
  }
  FreeBlob(out, false);
  fStored = hex.c_str();
  return 0;
}

int16 ZFK_OpenSecret(const char* fStored, CString& fPlain) {
  fPlain = "";
  if (!fStored || !*fStored) return 0;
  std::string sealed;
  if (!FromHex(fStored, sealed)) return static_cast<int16>(errPointerNULL);
  // Empty text has already returned and odd lengths are refused, so sealed has at least one byte
  // here.
  DATA_BLOB in = {static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(&sealed[0])};
  DATA_BLOB out = {0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return static_cast<int16>(errPointerNULL);
  // The decrypted bytes carry no terminator, so the length must be passed.
  fPlain.SetFromBuffer(reinterpret_cast<const char*>(out.pbData), 0, static_cast<int32>(out.cbData));
  FreeBlob(out, true);
  return 0;
}
