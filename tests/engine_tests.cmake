gyrel_add_test(gear_test SOURCES gear_test.cpp LIBS gyrel_engine GTest::gtest_main LABELS engine)
gyrel_add_test(figure_geometry_test SOURCES figure_geometry_test.cpp LIBS gyrel_engine
               GTest::gtest_main LABELS engine)
gyrel_add_test(figure_test SOURCES figure_test.cpp LIBS gyrel_engine GTest::gtest_main
               LABELS engine)
gyrel_add_test(raster_canvas_test SOURCES raster_canvas_test.cpp qt_main.cpp
               LIBS gyrel_platform Qt6::Widgets LABELS engine)
gyrel_add_test(figure_raster_test SOURCES figure_raster_test.cpp qt_main.cpp
               LIBS gyrel_platform Qt6::Widgets LABELS engine)
