// The beep that answers refused input: the system's, unless a test puts in its own to count
// them.
#pragma once

#include <functional>

void Beep();

// Puts `beep` in place of the present one and returns that one.
std::function<void()> SetBeep(std::function<void()> beep);
