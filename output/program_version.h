// The program's version as the build gives it ("1.9.1.0"), for the settings a picture carries.
#pragma once

#include <string>

std::string ProgramVersion();
