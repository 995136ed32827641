foreach(suite application_test spin_edit_test radio_group_test panel_test push_button_test)
  gyrel_add_test(${suite} SOURCES ${suite}.cpp qt_main.cpp LIBS gyrel_platform Qt6::Test
                 LABELS widgets)
endforeach()
