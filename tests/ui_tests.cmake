# The version record, read back from the built program file.
gyrel_add_test(version_record_test SOURCES ui/version_record_test.cpp LIBS GTest::gtest_main
               LABELS ui)
target_compile_definitions(version_record_test PRIVATE GYREL_PROGRAM="$<TARGET_FILE:Gyrel>")
add_dependencies(version_record_test Gyrel)

# ...and by a standard tool.
add_test(NAME version_record_readelf COMMAND readelf -p .gyrel_version $<TARGET_FILE:Gyrel>)
set_tests_properties(version_record_readelf PROPERTIES LABELS ui
  PASS_REGULAR_EXPRESSION "FileDescription=GyrelGraph.*ProductVersion=1\\.0\\.0\\.0")

# Undo steps, without a window.
gyrel_add_test(design_history_test SOURCES ui/design_history_test.cpp
               LIBS gyrel_ui gyrel_qt_test_main LABELS ui)

gyrel_add_test(form_test SOURCES ui/form_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# Save through the real window.
gyrel_add_test(save_test SOURCES ui/save_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# The window on high-density screens, at two scale factors; Qt reads the factor at start-up, so
# each runs the suite in a process of its own.
gyrel_program(form_hidpi_test SOURCES ui/form_hidpi_test.cpp
              LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main)
foreach(factor 2 1.5)
  add_test(NAME form_hidpi_test_x${factor} COMMAND form_hidpi_test)
  set_tests_properties(form_hidpi_test_x${factor} PROPERTIES LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${factor}")
endforeach()

# Export from the drawing area's menu and settings back from a dropped picture.
gyrel_add_test(window_export_test SOURCES ui/window_export_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# A seeded random run of keys, pastes and clicks on the real window, checked after every event;
# GYREL_MONKEY_SEED and GYREL_MONKEY_EVENTS replay a run or change its length.
gyrel_add_test(form_monkey_test SOURCES ui/form_monkey_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# Designs in the window: Add to picture, undo and redo, Open and Save design, drops, Save.
gyrel_add_test(design_window_test SOURCES ui/design_window_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# Not a suite: the driver scripts/screenshot.sh runs under Xvfb to remake the README's picture.
gyrel_program(window_screenshot SOURCES ui/window_screenshot.cpp
              LIBS gyrel_ui Qt6::Widgets Qt6::Test)

# Play in the window: its keys, its end on Draw's picture, and commands that end it.
gyrel_add_test(play_window_test SOURCES ui/play_window_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# Export for plotter… on the real window, against gyrel-render's file for the same choices.
gyrel_add_test(window_plot_export_test SOURCES ui/window_plot_export_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)
target_compile_definitions(window_plot_export_test PRIVATE GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(window_plot_export_test gyrel-render)

# Surprise me and Find… on the real window, against gyrel-render's design text and matches.
gyrel_add_test(surprise_find_window_test SOURCES ui/surprise_find_window_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)
target_compile_definitions(surprise_find_window_test PRIVATE GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(surprise_find_window_test gyrel-render)

# The explore grid's neighbours, captions and thumbnails, without a window.
gyrel_add_test(explore_neighbours_test SOURCES ui/explore_neighbours_test.cpp
               LIBS gyrel_ui gyrel_qt_test_main LABELS ui)

# Explore… in the window: the grid beside the picture, adopting a neighbour, undo, the axes.
gyrel_add_test(explore_window_test SOURCES ui/explore_window_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)

# The drawing area's view: wheel and key zoom, pan, the whole picture again, Export view.
gyrel_add_test(window_zoom_test SOURCES ui/window_zoom_test.cpp
               LIBS gyrel_ui gyrel_gui_test_support gyrel_qt_test_main LABELS ui)
