# Picture file name, SplitPart, the BMP file, the atomic file writer and what each format costs.
gyrel_add_test(output_test
  SOURCES output/picture_file_name_test.cpp output/split_part_test.cpp output/bmp_file_test.cpp output/atomic_file_test.cpp
          output/picture_cost_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# The settings text pictures carry and the settings in a saved picture's name.
gyrel_add_test(picture_settings_test
  SOURCES output/picture_settings_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# The design text, its values and the settings table.
gyrel_add_test(design_text_test
  SOURCES output/design_text_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# .gyrel files, and designs read from pictures.
gyrel_add_test(design_file_test
  SOURCES output/design_file_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)

# Reading the settings text out of a picture's bytes, crafted files included, within the limits.
gyrel_add_test(embedded_settings_test
  SOURCES output/embedded_settings_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# Pictures in every format against Save's file and the window's settings, and reading their
# settings back from good and broken files.
gyrel_add_test(picture_export_test
  SOURCES output/picture_export_test.cpp
  LIBS gyrel_ui gyrel_qt_test_main Qt6::Svg
  LABELS output)

# Designs as pictures: the plain design's files against the single figure's, transparency,
# layer groups and the refused BMP.
gyrel_add_test(design_export_test
  SOURCES output/design_export_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)

# Plot files read back by hp2xx, Inkscape, pdfinfo and qpdf; theta-rho; the report's crossings.
# The table of output kinds: what finds each kind, and each row writing its own format.
gyrel_add_test(plot_export_test
  SOURCES output/plot_export_test.cpp output/output_kinds_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)

# G-code run through LinuxCNC's rs274 for every sample and each pen profile and origin; the
# design text it carries back.
gyrel_add_test(gcode_file_test
  SOURCES output/gcode_file_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)

# What an animation may ask of the encoders and the memory.
gyrel_add_test(animation_memory_test
  SOURCES output/animation_memory_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# The gears drawn over an animation's frame.
gyrel_add_test(gear_overlay_test
  SOURCES output/gear_overlay_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)

# Animations' design text: crafted MP4, WebM, GIF and WebP files and the encoder's own.
gyrel_add_test(animation_metadata_test
  SOURCES output/animation_metadata_test.cpp
  LIBS gyrel_output gyrel_qt_test_main
  LABELS output)
