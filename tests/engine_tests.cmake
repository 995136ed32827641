set(engine_suites gear_test color_wheel_test design_points_test figure_geometry_test figure_test
    track_test wheel_shape_test
    legend_test paint_cost_test)
foreach(suite ${engine_suites})
  gyrel_add_test(${suite} SOURCES engine/${suite}.cpp LIBS gyrel_engine GTest::gtest_main LABELS engine)
endforeach()
# The suites that need nothing but the engine, for builds of other kinds (vector kernels off).
add_custom_target(gyrel_engine_suites DEPENDS ${engine_suites})
# The figure painter's pixels, drawn on the raster surface.
gyrel_add_test(figure_raster_test SOURCES engine/figure_raster_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS engine)
# The design painter: its calls and points, and which layer's pixels lie on top.
gyrel_add_test(design_paint_test SOURCES engine/design_paint_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS engine)
# Plot strokes: pages, runs, pens, thinning and the order of the strokes.
gyrel_add_test(plot_strokes_test SOURCES engine/plot_strokes_test.cpp LIBS gyrel_engine GTest::gtest_main
               LABELS engine)
# Pens a plotter holds: nearest pens, short runs, repeats left out, and the time a plot takes.
gyrel_add_test(plot_pens_test SOURCES engine/plot_pens_test.cpp LIBS gyrel_engine GTest::gtest_main
               LABELS engine)
# The animation timeline: frames, points per frame and the gears' pose.
gyrel_add_test(animation_timeline_test SOURCES engine/animation_timeline_test.cpp
               LIBS gyrel_engine GTest::gtest_main LABELS engine)
# Frames painted a piece at a time against the still picture.
gyrel_add_test(animation_paint_test SOURCES engine/animation_paint_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS engine)
