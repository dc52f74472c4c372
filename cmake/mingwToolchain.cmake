# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix
# compilers, whose C++ library has std::thread). MOSSFEN_WINDOWS_PREFIXES
# lists the folders of the libraries built for Windows (Qt, expat); the
# tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${MOSSFEN_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(MOSSFEN_WINE NAMES wine wine64)
if(MOSSFEN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MOSSFEN_WINE})
endif()
# The variables the toolchain file reads are passed on to the checks that
# try_compile runs.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOSSFEN_WINDOWS_PREFIXES)
