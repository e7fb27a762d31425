#pragma once
// Whether Mini-XML reads a text safely: a byte-order mark of UTF-16 (bytes FF FE or FE FF,
// anywhere in the text) switches it to UTF-16, and it then reads past the end of the text.
// Header-only, so that every reader over Mini-XML refuses such a text through this one check,
// the stand-in program's too.

inline bool ZFK_XmlTextIsSafe(const char* text) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    if ((c[0] == 0xFF && c[1] == 0xFE) || (c[0] == 0xFE && c[1] == 0xFF)) return false;
  return true;
}
