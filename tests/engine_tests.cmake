gyrel_add_test(gear_test SOURCES gear_test.cpp LIBS gyrel_engine GTest::gtest_main LABELS engine)
