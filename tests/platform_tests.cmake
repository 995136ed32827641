gyrel_add_test(raster_canvas_test SOURCES raster_canvas_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS platform)
gyrel_add_test(painter_canvas_test SOURCES painter_canvas_test.cpp
               LIBS gyrel_platform gyrel_qt_test_main LABELS platform)
gyrel_add_test(message_dialog_test SOURCES message_dialog_test.cpp
               LIBS gyrel_platform Qt6::Test gyrel_qt_test_main LABELS platform)
foreach(suite application_test spin_edit_test radio_group_test panel_test push_button_test)
  gyrel_add_test(${suite} SOURCES ${suite}.cpp
                 LIBS gyrel_platform gyrel_gui_test_support gyrel_qt_test_main LABELS platform)
endforeach()
