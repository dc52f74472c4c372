# Writes and installs the desktop entry at install time, when the prefix is
# known: Exec and TryExec name the launcher by its absolute path, so a menu
# starts the editor whatever the PATH holds and wherever it was installed.
#
# Run from the install script (install(CODE)), with MOSSFEN_PACKAGE_NAME,
# MOSSFEN_BINDIR, MOSSFEN_DATADIR (as GNUInstallDirs gives them),
# MOSSFEN_DESKTOP_TEMPLATE and MOSSFEN_DESKTOP_WORK set.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(kind BINDIR DATADIR)
    if(IS_ABSOLUTE "${MOSSFEN_${kind}}")
        set(${kind} "${MOSSFEN_${kind}}")
    else()
        set(${kind} "${prefix}/${MOSSFEN_${kind}}")
    endif()
endforeach()
set(launcher "${BINDIR}/${MOSSFEN_PACKAGE_NAME}")

# A value of the desktop entry: a backslash is written doubled.
string(REPLACE "\\" "\\\\" tryExec "${launcher}")

# The Exec field's own rules first: a path with a reserved character is
# quoted, with ", `, $ and \ escaped inside the quotes; % is written doubled.
set(exec "${launcher}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")

set(MOSSFEN_DESKTOP_EXEC "${exec}")
set(MOSSFEN_DESKTOP_TRYEXEC "${tryExec}")
set(entry "${MOSSFEN_DESKTOP_WORK}/${MOSSFEN_PACKAGE_NAME}.desktop")
configure_file("${MOSSFEN_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${DATADIR}/applications" TYPE FILE FILES "${entry}")
