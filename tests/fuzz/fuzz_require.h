// How a fuzz target reports a broken property: the property's words on stderr, then a trap that
// libFuzzer records as a crash and keeps the input of.
#pragma once

#include <cstdio>

inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    __builtin_trap();
  }
}
