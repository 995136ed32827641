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

add_library(gyrel_print_test_support STATIC cups_test_support.cpp print_gui_test_support.cpp)
gyrel_target_options(gyrel_print_test_support)
target_include_directories(gyrel_print_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gyrel_print_test_support PUBLIC gyrel_platform Qt6::Widgets Qt6::Test
                      GTest::gtest)

# gyrel_add_print_test(name SOURCES ... LIBS ... CUPS_SERVER socket [NEEDS_SERVER])
function(gyrel_add_print_test name)
  cmake_parse_arguments(ARG "NEEDS_SERVER" "CUPS_SERVER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  gyrel_target_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gyrel_print_test_support GTest::gtest)
  set(properties LABELS print)
  if(ARG_NEEDS_SERVER)
    list(APPEND properties FIXTURES_REQUIRED cups_test_server RESOURCE_LOCK cups_test_server)
  endif()
  # One variable per property: a list would not survive gtest_discover_tests.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties}
      ENVIRONMENT "CUPS_SERVER=${ARG_CUPS_SERVER}"
      ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
endfunction()

gyrel_add_test(message_dialog_test SOURCES message_dialog_test.cpp qt_main.cpp
  LIBS gyrel_platform Qt6::Test LABELS print)
gyrel_add_test(painter_canvas_test SOURCES painter_canvas_test.cpp qt_main.cpp
  LIBS gyrel_platform LABELS print)
gyrel_add_print_test(printing_test NEEDS_SERVER CUPS_SERVER ${GYREL_CUPS_TEST_SOCKET}
  SOURCES printing_test.cpp qt_main.cpp LIBS gyrel_output)
gyrel_add_print_test(print_command_test NEEDS_SERVER CUPS_SERVER ${GYREL_CUPS_TEST_SOCKET}
  SOURCES print_command_test.cpp qt_main.cpp LIBS gyrel_ui gyrel_gui_test_support)
gyrel_add_print_test(printing_no_server_test CUPS_SERVER ${GYREL_CUPS_ABSENT_SOCKET}
  SOURCES printing_no_server_test.cpp qt_main.cpp LIBS gyrel_ui gyrel_gui_test_support)
