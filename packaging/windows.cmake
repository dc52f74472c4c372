# The Windows package: a zip of one folder that runs where it is unpacked,
# and an installer of the same files.
#
# The editor resolves image/... and CsvDataBase against its working
# directory, which for a program started from Explorer is its own folder: the
# folder holds the executable, the icons it reads, the Qt and MinGW run-time
# DLLs with the Qt plugins it loads, and the licence texts of what it ships.
#
#   cpack -G ZIP       in the build folder writes
#                      mossfen-editor-<version>-windows-x64.zip, which
#                      unpacks into the folder mossfen-editor-<version>-windows-x64;
#   cpack -G External  writes mossfen-editor-<version>-windows-x64-setup.exe,
#                      the installer of the same files (windowsInstaller.cmake,
#                      with makensis), and a description of the package in
#                      mossfen-editor-<version>-windows-x64.json.
set(MOSSFEN_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

install(TARGETS mossfen-editor RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/image/Quillard.ico ${PROJECT_SOURCE_DIR}/image/add.png
              ${PROJECT_SOURCE_DIR}/image/delete.png
        DESTINATION image)

# Qt: the libraries the editor links and the plugins it loads at run time,
# each in the folder beside the executable where Qt looks for its kind.
foreach(library Core Gui Widgets)
    install(FILES $<TARGET_FILE:${MOSSFEN_QT}::${library}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:${MOSSFEN_QT}::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:${MOSSFEN_QT}::QICOPlugin> DESTINATION imageformats)
install(FILES $<TARGET_FILE:${MOSSFEN_QT}::QWindowsVistaStylePlugin> DESTINATION styles)

# The run-time DLLs of MinGW-w64's C++ library, without the debugging
# information Debian leaves in them (libstdc++-6.dll: 23 MB, 4 MB without).
include(${CMAKE_CURRENT_LIST_DIR}/windowsRuntime.cmake)
install(FILES ${MOSSFEN_MINGW_RUNTIME} DESTINATION .)
foreach(dll ${MOSSFEN_MINGW_RUNTIME})
    get_filename_component(name ${dll} NAME)
    install(CODE "
        set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${name}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${installed}\"
                        RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
            message(FATAL_ERROR \"\${installed} could not be stripped: \${stripped}\")
        endif()
    ")
endforeach()

# The licence texts: Qt's LGPL with the texts it refers to (copied into the
# Qt build's licenses folder by scripts/windowsDeps.sh), and the copyright
# files of the other libraries shipped or built in, as Debian documents
# them. Each is installed as licenses/`path`; a missing text stops the
# configure step.
function(mossfen_license_text file path)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "The licence text ${file} is missing")
    endif()
    get_filename_component(folder licenses/${path} DIRECTORY)
    get_filename_component(name ${path} NAME)
    install(FILES ${file} DESTINATION ${folder} RENAME ${name})
endfunction()
foreach(license LICENSE.LGPLv3 LICENSE.LGPL3 LICENSE.GPL3)
    mossfen_license_text(${MOSSFEN_WINDOWS_QT_PREFIX}/licenses/${license} Qt/${license})
endforeach()
mossfen_license_text(/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-runtime.txt)
mossfen_license_text(/usr/share/doc/mingw-w64-common/copyright mingw-w64.txt)
mossfen_license_text(/usr/share/doc/libexpat1/copyright expat.txt)
mossfen_license_text(/usr/share/doc/nlohmann-json3-dev/copyright nlohmann-json.txt)
# The notes on them name the source of the Qt built here: its version and
# configure options, which scripts/windowsDeps.sh records beside that Qt.
set(qt_origin ${MOSSFEN_WINDOWS_QT_PREFIX}/origin.txt)
if(NOT EXISTS "${qt_origin}")
    message(FATAL_ERROR "${qt_origin}, the record of the source and configure options of the "
                        "Qt built for Windows, is missing")
endif()
file(STRINGS ${qt_origin} MOSSFEN_QT_SOURCE_VERSION REGEX "^version ")
file(STRINGS ${qt_origin} MOSSFEN_QT_CONFIGURE REGEX "^configure ")
string(REGEX REPLACE "^version " "" MOSSFEN_QT_SOURCE_VERSION "${MOSSFEN_QT_SOURCE_VERSION}")
string(REGEX REPLACE "^configure " "" MOSSFEN_QT_CONFIGURE "${MOSSFEN_QT_CONFIGURE}")
configure_file(${MOSSFEN_WINDOWS_PACKAGING_DIR}/licenses.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/licenses.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licenses.txt DESTINATION licenses)

set(CPACK_PACKAGE_NAME mossfen-editor)
set(CPACK_PACKAGE_VENDOR "Quillard")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME mossfen-editor-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
# The installer: CPack installs the files into a staging folder, as for the
# zip, and windowsInstaller.cmake makes the installer of them.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windowsInstaller.cmake)
set(CPACK_MOSSFEN_INSTALLER_TEMPLATE ${MOSSFEN_WINDOWS_PACKAGING_DIR}/mossfen-editor.nsi.in)
set(CPACK_MOSSFEN_INSTALLER_NAME ${CPACK_PACKAGE_FILE_NAME}-setup.exe)
set(CPACK_MOSSFEN_INSTALLER_ICON ${PROJECT_SOURCE_DIR}/image/Quillard.ico)
# Both packages' programs and DLLs stripped with one time in their headers.
string(TIMESTAMP CPACK_MOSSFEN_PACKAGE_TIME "%s" UTC)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windowsPackageTime.cmake)
include(CPack)
