// Test support without Qt: the settings the window's controls give the painter, and the message
// of the program's error that a call raises.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "engine/design/figure_settings.h"
#include "engine/error.h"

// A process id that no process has: the kernel hands out ids below pid_max only.
inline std::string UnusedProcessId() {
  std::ifstream pidMax("/proc/sys/kernel/pid_max");
  long value = 0;
  pidMax >> value;
  return std::to_string(value > 0 ? value : 4194304);
}

// What ErrorMessageOf gives for a call that returns.
inline constexpr const char* kNothingThrown = "(nothing thrown)";

// The message of the GyrelError `f` raises; kNothingThrown when it raises none.
inline std::string ErrorMessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GyrelError& e) {
    return e.what();
  }
  return kNothingThrown;
}

// The settings of a window whose controls show these gear counts and hole and select these items
// of the colour step, side and movement groups, built without the window: numbers and the item
// texts the legend writes.
inline FigureSettings WindowSettings(int32_t g1, int32_t g2, int32_t hole, int32_t stepIndex,
                                     int32_t side, int32_t movement) {
  static const char* const kSteps[] = {"1", "2", "3", "6", "9", "18"};
  FigureSettings s;
  s.g1 = g1;
  s.g2 = g2;
  s.hole = hole;
  s.colorStepIndex = stepIndex;
  s.colorStepText = kSteps[stepIndex];
  s.colorStep = std::stoi(s.colorStepText);
  s.side = side;
  s.sideText = side == 0 ? "in" : "out";
  s.movement = movement;
  s.movementText = movement == 0 ? "Slipping" : "Real";
  return s;
}

// The numbers that shape the curve, with every other setting at the window's start-up value.
inline FigureSettings CurveSettings(int32_t g1, int32_t g2, int32_t hole, int32_t slow,
                                    int32_t side, int32_t movement) {
  FigureSettings s;
  s.g1 = g1;
  s.g2 = g2;
  s.hole = hole;
  s.slow = slow;
  s.side = side;
  s.movement = movement;
  return s;
}
