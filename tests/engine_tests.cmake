gyrel_add_test(gear_test SOURCES gear_test.cpp LIBS gyrel_engine GTest::gtest_main LABELS engine)
gyrel_add_test(figure_test SOURCES figure_test.cpp LIBS gyrel_engine GTest::gtest_main
               LABELS engine)
# The figure painter's pixels, drawn on the raster surface.
gyrel_add_test(figure_raster_test SOURCES figure_raster_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS engine)
