# The warnings and the Qt strictness every target of this project is built
# with: the library, the editor, the test support, each test, benchmark and
# fuzzer. Targets link it PRIVATE, so nothing of it reaches a project that
# links the library from outside.
option(MOSSFEN_WERROR "Treat compiler warnings as errors (CI builds)" OFF)

add_library(mossfen_build_options INTERFACE)
target_compile_options(mossfen_build_options INTERFACE
    -Wall -Wextra -Wpedantic
    # Conversions that lose value or sign silently.
    -Wconversion -Wsign-conversion
    # A name that hides another, a cast that says not which, a class with
    # virtual functions deleted through a base without a virtual destructor,
    # an override that hides the base's other overloads.
    -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(MOSSFEN_WERROR)
    target_compile_options(mossfen_build_options INTERFACE -Werror)
endif()
target_compile_definitions(mossfen_build_options INTERFACE
    # Every text that becomes a QString says how it is encoded.
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_STRICT_ITERATORS
    # No Q_FOREACH (it copies the container), no QUrl made from a bare
    # string by accident, and nothing Qt 5 deprecated before 5.15.
    QT_NO_FOREACH
    QT_NO_URL_CAST_FROM_STRING
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00)
