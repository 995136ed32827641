# Printing suites. The ones that print run against a CUPS scheduler of their own with a PDF
# printer as its default: a test fixture starts it before them and stops it after them, so that
# `ctest` alone runs everything and the machine's own CUPS set-up is never touched.

# Short and fixed per build tree: the socket path has a length limit, and the fixture's start and
# stop must name the same directory.
string(MD5 _gyrel_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_gyrel_build_hash}" 0 10 _gyrel_build_hash)
set(GYREL_CUPS_TEST_DIR "/tmp/gyrel-cups-${_gyrel_build_hash}")
set(GYREL_CUPS_TEST_SOCKET "${GYREL_CUPS_TEST_DIR}/cups.sock")
# A socket nothing listens on: a system without a print server.
set(GYREL_CUPS_ABSENT_SOCKET "${GYREL_CUPS_TEST_DIR}-absent/cups.sock")

add_test(NAME cups_test_server_start
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/cups-test-server.sh start ${GYREL_CUPS_TEST_DIR})
add_test(NAME cups_test_server_stop
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/cups-test-server.sh stop ${GYREL_CUPS_TEST_DIR})
set_tests_properties(cups_test_server_start PROPERTIES
  FIXTURES_SETUP cups_test_server RESOURCE_LOCK cups_test_server LABELS print)
set_tests_properties(cups_test_server_stop PROPERTIES
  FIXTURES_CLEANUP cups_test_server RESOURCE_LOCK cups_test_server LABELS print)

gyrel_library(gyrel_print_test_support
  SOURCES support/cups_test_support.cpp
  LIBS gyrel_platform gyrel_gui_test_support Qt6::Widgets Qt6::Test GTest::gtest)

# A suite that prints needs the server and has it to itself.
set(_gyrel_needs_cups_server FIXTURES_REQUIRED cups_test_server RESOURCE_LOCK cups_test_server)

gyrel_add_test(printing_test SOURCES output/printing_test.cpp
  LIBS gyrel_output gyrel_print_test_support gyrel_qt_test_main LABELS print
  ENVIRONMENT "CUPS_SERVER=${GYREL_CUPS_TEST_SOCKET}" PROPERTIES ${_gyrel_needs_cups_server})
gyrel_add_test(print_command_test SOURCES output/print_command_test.cpp
  LIBS gyrel_ui gyrel_gui_test_support gyrel_print_test_support gyrel_qt_test_main LABELS print
  ENVIRONMENT "CUPS_SERVER=${GYREL_CUPS_TEST_SOCKET}" PROPERTIES ${_gyrel_needs_cups_server})
gyrel_add_test(printing_no_server_test SOURCES output/printing_no_server_test.cpp
  LIBS gyrel_ui gyrel_gui_test_support gyrel_print_test_support gyrel_qt_test_main LABELS print
  ENVIRONMENT "CUPS_SERVER=${GYREL_CUPS_ABSENT_SOCKET}")
