# Installing Gyrel as a desktop program, and its Debian package (cmake --build build --target
# package). The icons and gyrel-render's manual page are made at build time by the programs
# themselves.
include(GNUInstallDirs)

set(GYREL_APP_ID org.gyrel.Gyrel)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

# The icon is a sample figure of the program's own, on the window's black background.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_render $<TARGET_FILE:gyrel-render> --sample 0 --antialias --quiet)
set(icon_files ${generated}/${GYREL_APP_ID}.svg)
add_custom_command(OUTPUT ${generated}/${GYREL_APP_ID}.svg
  COMMAND ${icon_render} --size 256x256 -o ${generated}/${GYREL_APP_ID}.svg
  DEPENDS gyrel-render VERBATIM)
foreach(size ${icon_sizes})
  set(icon ${generated}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${icon_render} --size ${size}x${size} -o ${icon}
    DEPENDS gyrel-render VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} RENAME ${GYREL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages, compressed as Debian keeps them; gyrel-render's comes from its --help.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(manuals ${generated}/Gyrel.1.gz ${generated}/gyrel-render.1.gz)
add_custom_command(OUTPUT ${generated}/gyrel-render.1.gz
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include ${packaging}/gyrel-render.h2m
          --output ${generated}/gyrel-render.1 $<TARGET_FILE:gyrel-render>
  COMMAND ${GZIP} -9nf ${generated}/gyrel-render.1
  DEPENDS gyrel-render ${packaging}/gyrel-render.h2m VERBATIM)
add_custom_command(OUTPUT ${generated}/Gyrel.1.gz
  COMMAND ${GZIP} -9nc ${packaging}/Gyrel.1 > ${generated}/Gyrel.1.gz
  DEPENDS ${packaging}/Gyrel.1)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${GZIP} -9nc ${packaging}/changelog > ${generated}/changelog.gz
  DEPENDS ${packaging}/changelog)
add_custom_target(gyrel_desktop_files ALL
  DEPENDS ${icon_files} ${manuals} ${generated}/changelog.gz)

install(TARGETS Gyrel gyrel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${GYREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${GYREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/${GYREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GYREL_BASH_COMPLETION} RENAME gyrel-render
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Debian looks for these under the package's name, in lower case.
install(FILES ${packaging}/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gyrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gyrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw curves traced by a pen in a rolling gear")
# The synopsis comes from the summary; this is the text below it. CPack indents every line of
# it: a line indented here would be shown verbatim, unfilled.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Gyrel draws gear curves: two toothed gears, the pen hole, inside or outside,
rolling or slipping, in the colours of a 20-colour wheel with a legend of the
settings. Pictures are saved as BMP files named after their settings, printed,
or exported from the drawing area's right-click menu as PNG, SVG and PDF files
that carry their settings; dropping such a picture on the window brings its
settings back. The gyrel-render command writes the same pictures, and whole
series of them, without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Gyrel developers <gyrel-developers@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's faces and the plot legend's single-stroke face (libhersheyfont is linked
# statically and reads it at run time); printing goes through CUPS, and its PDF printer is the
# one tested.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-liberation2, fonts-urw-base35, hershey-fonts-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, printer-driver-cups-pdf")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
