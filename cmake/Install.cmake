# Installing Kartevo like a desktop program (`cmake --install`), and its Debian package
# (`cpack -G DEB` in the build folder).
#
# Layout under the prefix:
#   lib/kartevo/             the program folder: kartevo, update, kartevo-clipboard (with the
#                            window), the help document kartevo.html, readme.txt and the
#                            marker `packaged`
#   bin/kartevo              a relative symbolic link to lib/kartevo/kartevo
#   share/applications/      the desktop entry
#   share/icons/hicolor/     the icon (scalable SVG, 48 px PNG)
#   share/man/man1/          the manual page
#   share/doc/kartevo/       README.md, readme.txt, copyright
# kartevo finds its program folder through /proc/self/exe, which names the link's target, so
# the updater and the help document are found beside the real program file; `update` (a name
# far too general for /usr/bin) stays out of the search path.

include(GNUInstallDirs)
# Not CMAKE_INSTALL_DOCDIR: that is named after the project (share/doc/Kartevo), and Qt's
# package files settle it before this file is read; the package's name is lower case.
set(KARTEVO_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/kartevo")

# Not CMAKE_INSTALL_LIBDIR: on Debian that is the multiarch library folder, not a place for
# a program's own folder.
set(KARTEVO_INSTALL_PROGRAMDIR "lib/kartevo" CACHE STRING
    "The installed program folder, relative to the prefix")
option(KARTEVO_INSTALL_PACKAGED
       "Mark the installed program folder as owned by the installer: settings go to \
$XDG_CONFIG_HOME/kartevo and `update` changes nothing (switch off for a copy of one's own that \
`update` keeps up to date)" ON)

set(KARTEVO_APP_ID "org.kartevo.Kartevo")
set(dist ${PROJECT_SOURCE_DIR}/dist)

install(TARGETS kartevo update RUNTIME DESTINATION ${KARTEVO_INSTALL_PROGRAMDIR})
# The window's helper that keeps a list on the X11 clipboard after kartevo has ended.
if(TARGET kartevo-clipboard)
    install(TARGETS kartevo-clipboard RUNTIME DESTINATION ${KARTEVO_INSTALL_PROGRAMDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/kartevo.html ${PROJECT_SOURCE_DIR}/doc/readme.txt
        DESTINATION ${KARTEVO_INSTALL_PROGRAMDIR})
if(KARTEVO_INSTALL_PACKAGED)
    install(FILES ${dist}/packaged DESTINATION ${KARTEVO_INSTALL_PROGRAMDIR})
endif()

# bin/kartevo: a relative link, so that it holds under any prefix and DESTDIR.
file(RELATIVE_PATH kartevo_link_target /${CMAKE_INSTALL_BINDIR}
     /${KARTEVO_INSTALL_PROGRAMDIR}/kartevo)
set(kartevo_link ${CMAKE_BINARY_DIR}/install-links/kartevo)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ${kartevo_link_target} ${kartevo_link} SYMBOLIC)
install(FILES ${kartevo_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${dist}/${KARTEVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${dist}/${KARTEVO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# The PNG is rendered from the SVG and kept in the repository, so that building needs no SVG
# renderer: rsvg-convert -w 48 -h 48 dist/org.kartevo.Kartevo.svg -o dist/org.kartevo.Kartevo-48.png
install(FILES ${dist}/${KARTEVO_APP_ID}-48.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/48x48/apps
        RENAME ${KARTEVO_APP_ID}.png)

# Manual pages are installed compressed, as Debian's policy asks; man reads them either way.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(manual ${CMAKE_BINARY_DIR}/man/kartevo.1)
add_custom_command(
    OUTPUT ${manual}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/kartevo.1 ${manual}
    COMMAND ${GZIP_PROGRAM} -9 -n -f ${manual}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/kartevo.1
    VERBATIM)
add_custom_target(kartevo_manual ALL DEPENDS ${manual}.gz)
install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/readme.txt
              ${dist}/copyright
        DESTINATION ${KARTEVO_INSTALL_DOCDIR})

# The Debian package. Its dependencies come from the libraries the programs link
# (dpkg-shlibdeps); triggers of hicolor-icon-theme, desktop-file-utils and man-db refresh the
# icon cache, the menu and the manual index, so the package needs no maintainer scripts.
set(CPACK_PACKAGE_NAME kartevo)
set(CPACK_PACKAGE_VENDOR "The Kartevo developers")
set(CPACK_PACKAGE_CONTACT "The Kartevo developers <kartevo@kartevo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file-list maker for folders, disks and archives")
set(CPACK_PACKAGE_DESCRIPTION
    "Kartevo walks the folders it is given, filters and sorts what it finds, and writes
a list - text with aligned columns (UTF-16), CSV or HTML - with sizes, dates,
MD5 digests, per-folder totals, tree-like indentation, archive contents and
drive capacity. Named profiles keep several sets of settings. It has a desktop
window and a command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.kartevo.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The lists and windows show Japanese text: a CJK font, though the program runs without one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
