/*
 * Keeps the current beep in one function-local static, so Beep() runs whatever SetBeep() last
 * stored, initially QApplication::beep().
 */
#include "platform/widgets/beep.h"

#include <QApplication>
#include <utility>

namespace {

std::function<void()>& CurrentBeep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

}  // namespace

void Beep() {
  CurrentBeep()();
}

std::function<void()> SetBeep(std::function<void()> beep) {
  return std::exchange(CurrentBeep(), std::move(beep));
}
