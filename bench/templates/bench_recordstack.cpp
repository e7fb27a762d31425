// Appending to a record stack (the item tree's insertion stack, the strings' temporaries) at
// 10^4, 10^5 and 3 x 10^5 records of 16 bytes, beside a buffer that doubles its capacity and
// appends the same bytes and trailers. Prints the time per append and the ratio.
#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "UB_RecordStack.h"

namespace {

const char kRecord[16] = "record bytes..";

double PushAll(int fCount) {
  double start = BenchSeconds();
  CB_RecordStack stack;
  int16 ok = 1;
  for (int i = 0; i < fCount && ok; i++) stack.Push(kRecord, sizeof kRecord, i, ok);
  if (!ok) printf("push failed\n");
  return BenchSeconds() - start;
}

double DoubleAll(int fCount) {
  double start = BenchSeconds();
  char* data = nullptr;
  size_t size = 0, capacity = 0;
  for (int i = 0; i < fCount; i++) {
    size_t needed = size + sizeof kRecord + 8;
    if (needed > capacity) {
      capacity = capacity * 2 > needed ? capacity * 2 : needed * 2;
      data = static_cast<char*>(realloc(data, capacity));
    }
    memcpy(data + size, kRecord, sizeof kRecord);
    int32 trailer[2] = {i, (int32)sizeof kRecord};
    memcpy(data + size + sizeof kRecord, trailer, 8);
    size = needed;
  }
  free(data);
  return BenchSeconds() - start;
}

double Best(double (*fRun)(int), int fCount) {
  double best = 1e30;
  for (int i = 0; i < 3; i++) {
    double t = fRun(fCount);
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main() {
  BenchPrintRoad(
      "the framework's record stack (UB_RecordStack) in this process, beside a buffer that doubles its capacity");
  printf("%9s %16s %18s %8s\n", "records", "stack us/push", "doubling us/push", "ratio");
  for (int count : {10000, 100000, 300000}) {
    double stack = Best(PushAll, count);
    double doubling = Best(DoubleAll, count);
    printf("%9d %16.4f %18.4f %8.1f\n", count, stack * 1e6 / count, doubling * 1e6 / count, stack / doubling);
  }
  BenchPrintEndLoad();
  return 0;
}
