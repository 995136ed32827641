# The version record, read back from the built program file.
gyrel_add_test(version_record_test SOURCES version_record_test.cpp LIBS GTest::gtest_main
               LABELS ui)
target_compile_definitions(version_record_test PRIVATE GYREL_PROGRAM="$<TARGET_FILE:Gyrel>")
add_dependencies(version_record_test Gyrel)

# ...and by a standard tool.
add_test(NAME version_record_readelf COMMAND readelf -p .gyrel_version $<TARGET_FILE:Gyrel>)
set_tests_properties(version_record_readelf PROPERTIES LABELS ui
  PASS_REGULAR_EXPRESSION "FileDescription=GyrelGraph.*ProductVersion=1\\.0\\.0\\.0")

# Helpers for suites that drive windows; the save and print suites use them too.
add_library(gyrel_gui_test_support STATIC gui_test_support.cpp)
gyrel_target_options(gyrel_gui_test_support)
target_include_directories(gyrel_gui_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gyrel_gui_test_support PUBLIC Qt6::Widgets Qt6::Test)

gyrel_add_test(form_test SOURCES form_test.cpp qt_main.cpp
               LIBS gyrel_ui gyrel_gui_test_support LABELS ui)
