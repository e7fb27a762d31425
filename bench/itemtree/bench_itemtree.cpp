// Writes and reads back item trees of 10^4, 10^5 and 2 x 10^5 items (mixed types, nested) and
// prints the time per item and the ratio to reading the same file's bytes raw; the read
// includes destroying the tree read. The per-item times staying flat across the sizes shows
// that writing and reading are linear. The last column counts the memory-block allocations
// and resizes per item of one read.
#include "UB_LLArray.h"
#include "UFile.h"
#include "UOS_Handle.h"

#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Groups of ten items: an int32, two texts, a wide text, a rectangle, a byte block and a
// sub-array holding three more; every hundredth group nests one level deeper.
int32 Build(CB_LLArray& tree, int32 items) {
  COS_DisposeHandle block("0123456789abcdef", 16);
  int32 made = 0;
  for (int32 g = 0; made < items; ++g) {
    bool deeper = g % 100 == 0;
    if (deeper) {
      tree.AddCB_LLArray(500 + g, 1);
      ++made;
    }
    tree.AddInt32(1, g);
    tree.AddCString(2, "Bildpfad C:\\Layouts\\Kunde\\Bilder\\motiv.tif");
    tree.AddCString(3, "kNext_Btn");
    tree.AddCWStringItem(4, L"Gr\u00fc\u00dfe aus der Bildsuche");
    tree.AddRect(5, g, 10, g + 20, 200);
    tree.AddStreamHandleItem(6, block);
    tree.AddCB_LLArray(30, 1);
    tree.AddInt32(1, g);
    tree.AddCString(2, "Weiter");
    tree.AddInt32(200, 0x10);
    tree.LeaveArray();
    made += 10;
    if (deeper) tree.LeaveArray();
  }
  return made;
}

double Best(double (*run)(void*), void* context) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    double t = run(context);
    if (t < best) best = t;
  }
  return best;
}

struct Context {
  CB_LLArray* tree;
  std::string path;
};

double TimeWrite(void* c) {
  Context* context = static_cast<Context*>(c);
  double start = BenchSeconds();
  if (context->tree->WriteToFile(context->path.c_str(), 0)) printf("write failed\n");
  return BenchSeconds() - start;
}

double TimeRead(void* c) {
  Context* context = static_cast<Context*>(c);
  double start = BenchSeconds();
  {
    CB_LLArray back;
    if (back.ReadFromFile(context->path.c_str())) printf("read failed\n");
  }
  return BenchSeconds() - start;
}

long gBlockCalls = 0;

void* CountingReallocator(void* block, size_t size) {
  if (size == 0) {
    free(block);
    return nullptr;
  }
  ++gBlockCalls;
  return realloc(block, size);
}

double BlockCallsPerItem(Context& context, int32 items) {
  gBlockCalls = 0;
  COS_Handle::Reallocator before = COS_Handle::SetReallocatorForTests(CountingReallocator);
  TimeRead(&context);
  COS_Handle::SetReallocatorForTests(before);
  return double(gBlockCalls) / items;
}

double TimeRaw(void* c) {
  Context* context = static_cast<Context*>(c);
  double start = BenchSeconds();
  CFile file(context->path.c_str());
  COS_DisposeHandle bytes;
  if (file.Open(1) || file.ReadAll(bytes)) printf("raw read failed\n");
  file.Close();
  return BenchSeconds() - start;
}
}  // namespace

int main() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  BenchPrintRoad(
      "the framework's item tree written to a temporary file and read back in this process, beside reading the same file's bytes raw");
  printf("%10s %12s %14s %14s %14s %10s %12s\n", "items", "file bytes", "write us/item",
         "read us/item", "raw us/item", "read/raw", "blocks/item");
  for (int32 wanted : {10000, 100000, 200000}) {
    CB_LLArray tree;
    int32 items = Build(tree, wanted);
    Context context{&tree, std::string(folder) + "bench_itemtree.bin"};
    double write = Best(TimeWrite, &context);
    double read = Best(TimeRead, &context);
    double raw = Best(TimeRaw, &context);
    CFile file(context.path.c_str());
    file.Open(1);
    int32 size = file.GetEOF();
    file.Close();
    printf("%10ld %12ld %14.3f %14.3f %14.3f %10.1f %12.2f\n", long(items), long(size),
           write * 1e6 / items, read * 1e6 / items, raw * 1e6 / items, read / raw,
           BlockCallsPerItem(context, items));
    DeleteFileA(context.path.c_str());
  }
  BenchPrintEndLoad();
  return 0;
}
