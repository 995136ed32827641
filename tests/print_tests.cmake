# Printing suites.

gyrel_add_test(message_dialog_test SOURCES message_dialog_test.cpp qt_main.cpp
  LIBS gyrel_platform Qt6::Test LABELS print)
