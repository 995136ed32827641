// The application object the fuzz targets that draw text need, made once from
// LLVMFuzzerInitialize: Qt's offscreen platform and the program's fonts, set up as the programs set them up.
#pragma once

#include <QGuiApplication>

#include "platform/fonts.h"

inline void StartOffscreenApplication() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps references to both for the application's life.
  static int argc = 1;
  static char name[] = "gyrel-fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  SetUpFonts();
}
