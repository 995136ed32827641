// Test entry for suites that need a QApplication: widgets, fonts and text rendering.
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Set before fontconfig first reads its set-up, and inherited by the programs a suite starts.
  qputenv("FONTCONFIG_FILE", GYREL_TEST_FONTS_CONF);
  QApplication app(argc, argv);
  SetUpFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
