#include "output/program_version.h"

// The project's version comes from CMake (output/CMakeLists.txt), so it is set in one place.
#ifndef GYREL_VERSION
#error "GYREL_VERSION must be defined by the build"
#endif

std::string ProgramVersion() {
  return GYREL_VERSION;
}
