// The resource tool: compiles an item tree from its XML form into the binary form, with the
// framework's own reader and writer, so resources are written by the one implementation of
// the format. Run at build time (under Wine): zfkrc <input.xml> <output>
#include <cstdio>
#include <vector>
#include "UB_LLArray.h"
#include "UString.h"

namespace {

bool ReadWhole(const char* fPath, std::vector<char>& fBytes) {
  FILE* f = std::fopen(fPath, "rb");
  if (!f) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) fBytes.insert(fBytes.end(), chunk, chunk + n);
  std::fclose(f);
  fBytes.push_back('\0');
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zfkrc <input.xml> <output>\n");
    return 2;
  }
  std::vector<char> bytes;
  if (!ReadWhole(argv[1], bytes)) {
    std::fprintf(stderr, "zfkrc: cannot read %s\n", argv[1]);
    return 1;
  }
  CString text(bytes.data());
  CB_LLArray tree;
  if (tree.FromXMLString(text) != 0 || tree.GetFirst() == nullptr) {
    std::fprintf(stderr, "zfkrc: %s is no item tree in XML form\n", argv[1]);
    return 1;
  }
  int16 err = tree.WriteToFile(argv[2], 0);
  if (err != 0) {
    std::fprintf(stderr, "zfkrc: cannot write %s (%d)\n", argv[2], static_cast<int>(err));
    return 1;
  }
  return 0;
}
