// The resource tool: compiles an item tree from its XML form into the binary form, with the
// framework's own reader and writer, so resources are written by the one implementation of
// the format. Run at build time (under Wine): zfkrc <input.xml> <output> [<id>=<file> ...]
// Each <id>=<file> adds the file's bytes as a byte-block item of that id at the root (the
// embedded files of XBIN resources), which the XML form cannot carry itself.
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>
#include "UB_LLArray.h"
#include "UOS_Handle.h"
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

// Adds "<id>=<file>" as a byte-block item; false when the argument or the file is bad.
bool EmbedFile(CB_LLArray& fTree, const char* fArgument) {
  const char* equals = std::strchr(fArgument, '=');
  int32 id = equals ? static_cast<int32>(std::atol(fArgument)) : 0;
  std::vector<char> bytes;
  if (id <= 0 || !ReadWhole(equals + 1, bytes)) return false;
  COS_Handle block(bytes.data(), static_cast<int32>(bytes.size() - 1));
  return fTree.AddStreamHandleItem(id, block) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zfkrc <input.xml> <output> [<id>=<file> ...]\n");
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
  for (int i = 3; i < argc; ++i)
    if (!EmbedFile(tree, argv[i])) {
      std::fprintf(stderr, "zfkrc: cannot embed %s\n", argv[i]);
      return 1;
    }
  int16 err = tree.WriteToFile(argv[2], 0);
  if (err != 0) {
    std::fprintf(stderr, "zfkrc: cannot write %s (%d)\n", argv[2], static_cast<int>(err));
    return 1;
  }
  return 0;
}
