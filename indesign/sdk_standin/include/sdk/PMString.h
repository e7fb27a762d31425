/*
 * Keeps text as one wide string and converts only at the edges: narrow text is widened when set,
 * and the getters build a fresh narrow copy on each call. Each conversion calls Windows twice,
 * first for the size and then for the characters. Replacing, appending or clearing text leaves the
 * translatable flag as it was.
 */
#pragma once
// The host string: UTF-16 text with a translatable flag. Header-only, so the program and every
// plug-in compile the same code; it never hands its buffer across a library boundary.
#include <windows.h>

#include <string>

class PMString {
public:
  enum TranslateFlag { kTranslateDuringCall = 0, kDontTranslateDuringCall = 1 };
  PMString() {}
  PMString(const char* fText, TranslateFlag fFlag = kTranslateDuringCall) : mTranslatable(fFlag == kTranslateDuringCall) {
    SetCString(fText);
  }
  explicit PMString(const std::wstring& fText) : mText(fText) {}

  // Text in the system code page.
  void SetCString(const char* fText) {
    mText.clear();
    if (!fText || !*fText) return;
    // A length of -1 counts the terminating null too: "abc" gives n = 4, and the last resize trims
    // the text to 3.
    int n = MultiByteToWideChar(CP_ACP, 0, fText, -1, nullptr, 0);
    mText.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, fText, -1, &mText[0], n);
    mText.resize(static_cast<size_t>(n - 1));
  }
  std::string GetCString() const {
    if (mText.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, mText.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, mText.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
  }
  std::string GetUTF8() const {
    if (mText.empty()) return std::string();
    // The size is in bytes, terminator included: a lone U+00E9 gives n = 3 and a two-byte result.
    int n = WideCharToMultiByte(CP_UTF8, 0, mText.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, mText.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
  }
  void SetUTF16(const wchar_t* fText, int32_t fCount = -1) {
    // A negative count reads up to the terminator; otherwise exactly that many units are copied.
    // Null empties the string.
    mText = fText ? (fCount < 0 ? std::wstring(fText) : std::wstring(fText, static_cast<size_t>(fCount))) : std::wstring();
  }
  // The pointer holds only until the text changes or the string is destroyed.
  const wchar_t* GrabUTF16Buffer() const { return mText.c_str(); }
  const std::wstring& Text() const { return mText; }
  // Counts UTF-16 units, so a surrogate pair counts as 2.
  int32_t CharCount() const { return static_cast<int32_t>(mText.size()); }
  bool IsEmpty() const { return mText.empty(); }
  void Append(const PMString& fOther) { mText += fOther.mText; }
  void Append(const char* fText) { Append(PMString(fText)); }
  void Clear() { mText.clear(); }

  void SetTranslatable(bool fOn) { mTranslatable = fOn; }
  bool GetTranslatable() const { return mTranslatable; }

  // Compares text alone, case-sensitively; strings differing only in the flag are equal.
  bool operator==(const PMString& o) const { return mText == o.mText; }
  bool operator!=(const PMString& o) const { return mText != o.mText; }

private:
  std::wstring mText;
  bool mTranslatable = true;
};
