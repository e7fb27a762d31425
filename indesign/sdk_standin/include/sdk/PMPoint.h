#pragma once
// A point of the program's coordinates (or a size): horizontal, vertical. Header-only.
struct PMPoint {
  double x, y;
};
