# Printing suites. The ones that print run against a CUPS scheduler of their own with a PDF
# printer as its default: a test fixture starts it before them and stops it after them, so that
# `ctest` alone runs everything and the machine's own CUPS set-up is never touched.

gyrel_add_test(message_dialog_test SOURCES message_dialog_test.cpp qt_main.cpp
  LIBS gyrel_platform Qt6::Test LABELS print)
gyrel_add_test(painter_canvas_test SOURCES painter_canvas_test.cpp qt_main.cpp
  LIBS gyrel_platform LABELS print)
