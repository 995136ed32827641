# gyrel-render: the command line, sweeps and the progress line as units...
gyrel_add_test(render_test
  SOURCES render/render_options_test.cpp render/render_value_list_test.cpp render/render_sweep_test.cpp
          render/render_progress_test.cpp render/render_argument_bytes_test.cpp render/render_budget_test.cpp
          render/render_plot_options_test.cpp render/render_find_test.cpp render/render_surprise_test.cpp
          render/render_animation_options_test.cpp render/render_output_sink_test.cpp
  LIBS gyrel_render gyrel_qt_test_main
  LABELS render)

# ...and the built program end to end, against the window's own Save.
gyrel_add_test(render_program_test
  SOURCES render/render_program_test.cpp
  LIBS gyrel_render gyrel_ui gyrel_qt_test_main
  LABELS render)
target_compile_definitions(render_program_test PRIVATE GYREL_RENDER="$<TARGET_FILE:gyrel-render>"
                                                       GYREL_PROGRAM="$<TARGET_FILE:Gyrel>")
add_dependencies(render_program_test gyrel-render Gyrel)

# Contact sheets from the built program, cell by cell against the sweep's own files.
gyrel_add_test(render_contact_sheet_test
  SOURCES render/render_contact_sheet_test.cpp
  LIBS gyrel_render gyrel_qt_test_main
  LABELS render)
target_compile_definitions(render_contact_sheet_test PRIVATE GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(render_contact_sheet_test gyrel-render)

# The bash completion script the build makes, run by bash against the program's --help.
gyrel_add_test(render_completion_test
  SOURCES render/render_completion_test.cpp
  LIBS Qt6::Core GTest::gtest_main
  LABELS render)
target_compile_definitions(render_completion_test PRIVATE
  GYREL_RENDER="$<TARGET_FILE:gyrel-render>" GYREL_BASH_COMPLETION="${GYREL_BASH_COMPLETION}")
add_dependencies(render_completion_test gyrel-render gyrel_bash_completion)

# The built program writing plots, their reports, and refusing bad plot options.
gyrel_add_test(render_plot_program_test
  SOURCES render/render_plot_program_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS render)
target_compile_definitions(render_plot_program_test PRIVATE
                           GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(render_plot_program_test gyrel-render)
# Animations from the built program, read back with ffprobe, ffmpeg and libwebp's decoder.
pkg_check_modules(WEBPDEMUX REQUIRED IMPORTED_TARGET libwebpdemux)
gyrel_add_test(render_animation_test
  SOURCES render/render_animation_test.cpp
  LIBS gyrel_output gyrel_qt_test_main PkgConfig::WEBPDEMUX
  LABELS render)
target_compile_definitions(render_animation_test PRIVATE GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(render_animation_test gyrel-render)

# The built program, one named line each: sweeps' names, option values, reports and refusals.
gyrel_add_test(render_command_line_program_test
  SOURCES render/render_command_line_program_test.cpp
  LIBS gyrel_qt_test_main
  LABELS render)
target_compile_definitions(render_command_line_program_test PRIVATE
                           GYREL_RENDER="$<TARGET_FILE:gyrel-render>")
add_dependencies(render_command_line_program_test gyrel-render)
