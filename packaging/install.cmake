# Installation and the Debian package.
#
# The editor resolves image/... and CsvDataBase against its working directory,
# so the executable itself goes to libexec and the user-facing command is a
# launcher in bin that starts it in the user's data folder
# ("${XDG_DATA_HOME:-$HOME/.local/share}/mossfen-editor") with the icons.
include(GNUInstallDirs)

set(MOSSFEN_PACKAGE_NAME mossfen-config-editor)
set(MOSSFEN_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The executable, out of the user's PATH.
install(TARGETS mossfen-editor RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})

# The icon files the editor reads, copied by the launcher into the data folder.
install(FILES ${PROJECT_SOURCE_DIR}/image/Quillard.ico ${PROJECT_SOURCE_DIR}/image/add.png
              ${PROJECT_SOURCE_DIR}/image/delete.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mossfen-editor/image)

# The launcher finds the executable and the icons relative to its own folder,
# so the installation can be moved to any prefix.
file(RELATIVE_PATH MOSSFEN_BIN_TO_LIBEXEC /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${CMAKE_INSTALL_LIBEXECDIR})
file(RELATIVE_PATH MOSSFEN_BIN_TO_DATA /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${CMAKE_INSTALL_DATADIR}/mossfen-editor)
configure_file(${MOSSFEN_PACKAGING_DIR}/${MOSSFEN_PACKAGE_NAME}.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${MOSSFEN_PACKAGE_NAME} @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/${MOSSFEN_PACKAGE_NAME}
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry names the launcher by its absolute path, which is known
# only at install time (cmake --install --prefix, DESTDIR, cpack).
install(CODE "
    set(MOSSFEN_PACKAGE_NAME \"${MOSSFEN_PACKAGE_NAME}\")
    set(MOSSFEN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(MOSSFEN_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(MOSSFEN_DESKTOP_TEMPLATE \"${MOSSFEN_PACKAGING_DIR}/${MOSSFEN_PACKAGE_NAME}.desktop.in\")
    set(MOSSFEN_DESKTOP_WORK \"${CMAKE_CURRENT_BINARY_DIR}/packaging/install\")
    include(\"${MOSSFEN_PACKAGING_DIR}/desktopEntry.cmake\")
")

# The application icon in the freedesktop icon theme, one PNG per size.
foreach(size 16 32 48 64 128 256)
    install(FILES ${MOSSFEN_PACKAGING_DIR}/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${MOSSFEN_PACKAGE_NAME}.png)
endforeach()

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME ${MOSSFEN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Quillard")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editor for the JSON files of a game server's vehicle dealer")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop editor with which the administrator of a game server prepares the
configuration of an in-game vehicle dealer: price items (prices, quantity,
premium flag, attached items) and car configs (named groups of price items),
written as one JSON file per record. The item types are taken from the
server's mission folder and kept in a cache in the user's data folder.")
set(CPACK_PACKAGE_CONTACT "Quillard <quillard@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillard <quillard@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the executable's own links (dpkg-shlibdeps, from
# dpkg-dev): libc6, libstdc++6, libgcc-s1 and the libraries of the Qt it is
# built with, libqt5core5a, libqt5widgets5 and libqt5gui5 (Qt 5, the
# default) or libqt6core6, libqt6widgets6, libqt6gui6 and libqt6core5compat6
# (Qt 6). On Debian the Gui library's package also carries the plugins Qt
# loads at run time, the X11 platform and the ICO image format of the
# application icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
