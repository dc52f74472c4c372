# The installer, mossfen-editor-<version>-windows-x64-setup.exe: run by
# CPack's External generator (cpack -G External, see windows.cmake) once it
# has installed the package's files into its staging folder, as it does for
# the zip. Fills packaging/windows/mossfen-editor.nsi.in in with those files,
# the version and the icon, and compiles it with makensis (Debian: nsis).
#
# The installer writes each staged file into the same place below the
# installation folder; its uninstaller deletes each of them and then each of
# their folders that is left empty, never a folder with what is in it.
if(NOT CPACK_TEMPORARY_DIRECTORY OR NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
    message(FATAL_ERROR "No staged files to make the installer of")
endif()
find_program(MOSSFEN_MAKENSIS makensis)
if(NOT MOSSFEN_MAKENSIS)
    message(FATAL_ERROR "makensis, which compiles the installer, is missing (Debian: nsis)")
endif()

# A text as an NSIS string: "$" written as "$$".
function(mossfen_nsis_text out text)
    string(REPLACE "$" "$$" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
# A path below the installation folder as an NSIS string, with backslashes.
function(mossfen_nsis_path out path)
    string(REPLACE "/" "\\" path "${path}")
    mossfen_nsis_text(path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "The staging folder ${staged} holds no files")
endif()

set(install_lines)
set(uninstall_lines)
set(folders)
set(current_folder "-")
# The uninstaller itself is one of the installed files.
set(longest "uninstall.exe")
foreach(file ${files})
    if(file MATCHES "^uninstall\\.exe$")
        message(FATAL_ERROR "The package holds a file named as the installer's uninstaller: ${file}")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT folder STREQUAL current_folder)
        set(current_folder "${folder}")
        mossfen_nsis_path(nsis_folder "${folder}")
        if(folder STREQUAL "")
            string(APPEND install_lines "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install_lines "    SetOutPath \"$INSTDIR\\${nsis_folder}\"\n")
        endif()
        # The folder and each folder above it, for the uninstaller.
        while(NOT folder STREQUAL "")
            list(APPEND folders "${folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endif()
    mossfen_nsis_text(source "${staged}/${file}")
    mossfen_nsis_path(target "${file}")
    string(APPEND install_lines "    File \"${source}\"\n")
    string(APPEND uninstall_lines "    Delete \"$INSTDIR\\${target}\"\n")
    string(LENGTH "${file}" length)
    string(LENGTH "${longest}" longest_length)
    if(length GREATER longest_length)
        set(longest "${file}")
    endif()
endforeach()
# Deepest first: a folder below another sorts after it.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
    mossfen_nsis_path(target "${folder}")
    string(APPEND uninstall_lines "    RMDir \"$INSTDIR\\${target}\"\n")
endforeach()
string(REGEX REPLACE "\n$" "" MOSSFEN_INSTALL_FILES "${install_lines}")
string(REGEX REPLACE "\n$" "" MOSSFEN_UNINSTALL_FILES "${uninstall_lines}")

# The installation folder: short enough for "<folder>\<longest file>" to
# stay within 259 characters.
mossfen_nsis_path(MOSSFEN_LONGEST_FILE "${longest}")
string(LENGTH "${longest}" MOSSFEN_LONGEST_FILE_LENGTH)
math(EXPR MOSSFEN_LONGEST_FILE_LENGTH "${MOSSFEN_LONGEST_FILE_LENGTH} + 1")
math(EXPR MOSSFEN_FOLDER_LIMIT "259 - ${MOSSFEN_LONGEST_FILE_LENGTH}")

set(MOSSFEN_VERSION "${CPACK_PACKAGE_VERSION}")
if(NOT MOSSFEN_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "The version ${MOSSFEN_VERSION} is not of the form major.minor.patch")
endif()
set(MOSSFEN_VERSION_QUAD "${MOSSFEN_VERSION}.0")
mossfen_nsis_text(MOSSFEN_ICON "${CPACK_MOSSFEN_INSTALLER_ICON}")
set(setup "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_MOSSFEN_INSTALLER_NAME}")
mossfen_nsis_text(MOSSFEN_SETUP_FILE "${setup}")
set(script "${CPACK_TOPLEVEL_DIRECTORY}/mossfen-editor.nsi")
configure_file("${CPACK_MOSSFEN_INSTALLER_TEMPLATE}" "${script}" @ONLY)

file(REMOVE "${setup}")
execute_process(COMMAND "${MOSSFEN_MAKENSIS}" -V2 -WX -INPUTCHARSET UTF8 "${script}"
                RESULT_VARIABLE compiled)
if(NOT compiled EQUAL 0 OR NOT EXISTS "${setup}")
    message(FATAL_ERROR "makensis could not compile ${script} (status ${compiled})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${setup}")
