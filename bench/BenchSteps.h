#pragma once
// A step of a benchmark that must succeed: a failed one ends the run with its name and code, so
// no figure is printed for work that was not done.
#include <cstdio>
#include <cstdlib>

inline void BenchMust(int fResult, const char* fStep) {
  if (fResult == 0) return;
  fprintf(stderr, "%s failed: %d\n", fStep, fResult);
  exit(1);
}
