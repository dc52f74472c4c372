# What a program of the Windows build needs beside it at run time, for the
# package and for the tests run through Wine:
#   MOSSFEN_MINGW_RUNTIME      the run-time DLLs of MinGW-w64's C++ library,
#                              as the compiler that built the program finds
#                              them
#   MOSSFEN_WINDOWS_QT_PREFIX  the folder of the Qt built for Windows
set(MOSSFEN_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find its run-time library ${dll}")
    endif()
    list(APPEND MOSSFEN_MINGW_RUNTIME ${dll_path})
endforeach()

get_filename_component(MOSSFEN_WINDOWS_QT_PREFIX "${${MOSSFEN_QT}Core_DIR}/../../.." ABSOLUTE)
