# Picture file name, SplitPart, the BMP file and the atomic file writer.
gyrel_add_test(output_test
  SOURCES picture_file_name_test.cpp split_part_test.cpp bmp_file_test.cpp atomic_file_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)

# TBitmap and Save through the real window.
gyrel_add_test(save_test
  SOURCES bitmap_test.cpp save_test.cpp qt_main.cpp
  LIBS gyrel_ui gyrel_gui_test_support
  LABELS output)
