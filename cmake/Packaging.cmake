# Installation and packages: the two programs, and on free desktops their menu entry, icon,
# AppStream record and manual pages; CPack turns the same install tree into a .deb.
include(GNUInstallDirs)

set(OBLAST_APP_ID org.example.oblast)
set(OBLAST_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(OBLAST_ICON_DIR ${PROJECT_SOURCE_DIR}/resources/icons)

install(TARGETS oblast-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET oblast)
  install(TARGETS oblast RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Platform files: the freedesktop.org layout (menu entry, hicolor icons, metainfo, man pages)
# means nothing on Windows or macOS, which get the programs alone.
if(UNIX AND NOT APPLE)
  if(TARGET oblast)
    install(FILES ${OBLAST_PACKAGING_DIR}/${OBLAST_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${OBLAST_PACKAGING_DIR}/${OBLAST_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The small sizes are drawn separately (closer in, thicker strokes); see scripts/make_icons.sh.
    foreach(size 16 32 48 64 128 256)
      install(FILES ${OBLAST_ICON_DIR}/oblast_${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME oblast.png)
    endforeach()
    install(FILES ${OBLAST_ICON_DIR}/oblast.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()

  # Debian wants manual pages compressed with no time stamp inside, so the package is the same
  # from one build to the next.
  set(manPages oblast-cli.1)
  if(TARGET oblast)
    list(APPEND manPages oblast.1)
  endif()
  find_program(OBLAST_GZIP gzip)
  foreach(page IN LISTS manPages)
    if(OBLAST_GZIP)
      set(gzPage ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
      add_custom_command(
        OUTPUT ${gzPage}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND ${OBLAST_GZIP} -9 -n -c ${OBLAST_PACKAGING_DIR}/${page} > ${gzPage}
        DEPENDS ${OBLAST_PACKAGING_DIR}/${page}
        COMMENT "Compressing the manual page ${page}"
        VERBATIM)
      list(APPEND gzPages ${gzPage})
      install(FILES ${gzPage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      install(FILES ${OBLAST_PACKAGING_DIR}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
  if(gzPages)
    add_custom_target(oblast_man_pages ALL DEPENDS ${gzPages})
  endif()

  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

# The package.
set(CPACK_PACKAGE_NAME oblast)
set(CPACK_PACKAGE_VENDOR "oblast authors")
set(CPACK_PACKAGE_CONTACT "oblast authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill tool: which region of the plane does a condition describe?")
set(CPACK_PACKAGE_DESCRIPTION
    "A drill tool for a school examination task, in Russian: a region of the\n"
    "plane is bounded by the graphs of a few functions, and the condition that\n"
    "tells whether a point belongs to it must be written in Pascal notation.\n"
    "Type the bounding functions and a compound condition, and the window\n"
    "draws the graphs and shades every point where the condition holds.\n"
    "The command oblast-cli renders the same picture into a PNG file and\n"
    "checks single points.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/\\\\.cache/")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR ZIP)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "oblast authors")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt, C++ and C libraries the programs link. The window also needs a
# platform plugin to open on X11 or Wayland, which Qt loads at run time, so no linker sees it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Its layout names the Liberation faces (metric twins of the classic Windows fonts); Qt falls
# back to another face without them, so they are recommended rather than required. The same for
# Qt's own Russian texts (context menus, standard buttons): without them they stay English.
if(TARGET oblast)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")
endif()

include(CPack)
