# The drawing surfaces, the Qt copy of a font and the bitmap.
foreach(suite raster_canvas_test painter_canvas_test qt_font_test bitmap_test)
  gyrel_add_test(${suite} SOURCES platform/${suite}.cpp LIBS gyrel_platform gyrel_qt_test_main
                 LABELS platform)
endforeach()
# The controls and boxes the window is built from.
foreach(suite message_dialog_test application_test spin_edit_test radio_group_test panel_test
              push_button_test)
  gyrel_add_test(${suite} SOURCES platform/${suite}.cpp
                 LIBS gyrel_platform gyrel_gui_test_support gyrel_qt_test_main LABELS platform)
endforeach()
