#pragma once
// The host's vector: a std::vector, header-only, so both sides compile the same code.
#include <vector>
template <class T>
using K2Vector = std::vector<T>;
