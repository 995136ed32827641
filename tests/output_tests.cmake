# Picture file name, SplitPart, the BMP file and the atomic file writer.
gyrel_add_test(output_test
  SOURCES picture_file_name_test.cpp split_part_test.cpp bmp_file_test.cpp atomic_file_test.cpp
  LIBS gyrel_output GTest::gtest_main
  LABELS output)
