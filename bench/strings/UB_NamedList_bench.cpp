// Insert and lookup cost of the named dictionary (the tool's picture records per name) at
// 10^3, 10^4 and 10^5 names, one line per size; then checking each name before adding it (the
// way the scanners fill their dictionaries) beside std::map with the same case-folding order.
// Arguments: the sizes of the check-then-add runs (default 8000 and 100000).
#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "UB_NamedList.h"
#include "UStringTools.h"

namespace {

struct Value : CB_NamedListBase {};


void Shuffle(std::vector<int>& fOrder, unsigned fSeed) {
  srand(fSeed);
  for (size_t i = fOrder.size(); i > 1; i--) {
    size_t j = ((size_t)rand() * (RAND_MAX + 1u) + (size_t)rand()) % i;
    std::swap(fOrder[i - 1], fOrder[j]);
  }
}

void Run(int fCount) {
  std::vector<int> order(fCount);
  for (int i = 0; i < fCount; i++) order[i] = i;
  Shuffle(order, 1);
  char name[64];

  CB_NamedList list(0);  // case-insensitive, as the tool's picture names
  double start = BenchSeconds();
  for (int i : order) {
    snprintf(name, sizeof name, "Picture_%07d.tif", i);
    list.AddObject(name, new Value);
  }
  double insert = BenchSeconds() - start;

  start = BenchSeconds();
  list.BeginIteration();  // builds the sorted index once
  double build = BenchSeconds() - start;

  Shuffle(order, 2);
  int found = 0;
  start = BenchSeconds();
  for (int i : order) {
    snprintf(name, sizeof name, "PICTURE_%07d.TIF", i);
    found += list.GetObject(name) != nullptr;
  }
  double lookup = BenchSeconds() - start;

  start = BenchSeconds();
  int missing = 0;
  for (int i = 0; i < fCount; i++) {
    snprintf(name, sizeof name, "Other_%07d.tif", i);
    missing += list.GetObject(name) == nullptr;
  }
  double miss = BenchSeconds() - start;

  // One more name after the index exists: the next lookup rebuilds it.
  list.AddObject("Late.tif", new Value);
  start = BenchSeconds();
  found += list.GetObject("late.TIF") != nullptr;
  double rebuild = BenchSeconds() - start;

  printf("%7d names: insert %7.3f us/name, index build %8.2f ms, lookup %6.3f us (hit), %6.3f us (miss), "
         "lookup after one insert %8.2f ms  [%d found, %d missing]\n",
         fCount, insert * 1e6 / fCount, build * 1e3, lookup * 1e6 / fCount, miss * 1e6 / fCount, rebuild * 1e3,
         found, missing);
}

struct FoldedLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return ZFK_NameCompareNoCase(a.c_str(), b.c_str()) < 0;
  }
};

// Check-then-add of fCount shuffled names, half of them asked twice.
void CheckThenAdd(int fCount) {
  std::vector<int> order(fCount);
  for (int i = 0; i < fCount; i++) order[i] = i / 2 * 2;
  Shuffle(order, 3);
  char name[64];
  double start = BenchSeconds();
  {
    CB_NamedList list(0);
    for (int i : order) {
      snprintf(name, sizeof name, "Picture_%07d.tif", i);
      if (!list.Contains(name)) list.AddObject(name, new Value);
    }
  }
  double dictionary = BenchSeconds() - start;
  start = BenchSeconds();
  {
    std::map<std::string, Value*, FoldedLess> map;
    for (int i : order) {
      snprintf(name, sizeof name, "Picture_%07d.tif", i);
      if (map.find(name) == map.end()) map.emplace(name, new Value);
    }
    for (auto& entry : map) delete entry.second;
  }
  double reference = BenchSeconds() - start;
  printf("%7d names checked, then added when missing: dictionary %9.2f ms, std::map %7.2f ms, ratio %6.1f\n",
         fCount, dictionary * 1e3, reference * 1e3, dictionary / reference);
}

}  // namespace

int main(int argc, char** argv) {
  BenchPrintRoad(
      "the framework's named dictionary (UB_NamedList) in this process, beside std::map with the same case-folding order");
  for (int count : {1000, 10000, 100000}) Run(count);
  if (argc > 1) {
    for (int i = 1; i < argc; i++) CheckThenAdd(atoi(argv[i]));
  } else {
    for (int count : {8000, 100000}) CheckThenAdd(count);
  }
  BenchPrintEndLoad();
  return 0;
}
