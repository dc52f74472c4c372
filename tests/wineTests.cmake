# The tests of the Windows build. Cross-built, each Qt Test executable runs
# on the build machine through Wine (CMAKE_CROSSCOMPILING_EMULATOR, from
# cmake/mingwToolchain.cmake) by wineTest.sh, in a Wine prefix of this build
# folder that the test wine_prefix sets up first. Built on Windows itself,
# each runs as it is. Either way it finds beside it the Qt and MinGW
# run-time DLLs, the offscreen platform and the ICO image format, and in
# lib/fonts the fonts that the offscreen platform takes from there.
include(${PROJECT_SOURCE_DIR}/packaging/windowsRuntime.cmake)

file(GLOB MOSSFEN_TEST_FONTS /usr/share/fonts/truetype/dejavu/DejaVu*.ttf)
if(NOT MOSSFEN_TEST_FONTS)
    message(FATAL_ERROR "No DejaVu fonts for the tests' offscreen platform "
                        "(Debian: fonts-dejavu-core)")
endif()
set(MOSSFEN_TEST_RUNTIME_COPIES)
# Copies `file` into the folder `folder` (relative to the tests' folder) as
# a step of the target mossfen_test_runtime.
function(mossfen_test_runtime_file file folder)
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${name})
    add_custom_command(OUTPUT ${copy} DEPENDS ${file}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${folder}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${copy} VERBATIM)
    set(MOSSFEN_TEST_RUNTIME_COPIES ${MOSSFEN_TEST_RUNTIME_COPIES} ${copy} PARENT_SCOPE)
endfunction()
foreach(library Core Gui Widgets Test)
    get_target_property(library_file ${MOSSFEN_QT}::${library} IMPORTED_LOCATION_RELEASE)
    mossfen_test_runtime_file(${library_file} .)
endforeach()
get_target_property(plugin_file ${MOSSFEN_QT}::QOffscreenIntegrationPlugin IMPORTED_LOCATION_RELEASE)
mossfen_test_runtime_file(${plugin_file} platforms)
get_target_property(plugin_file ${MOSSFEN_QT}::QICOPlugin IMPORTED_LOCATION_RELEASE)
mossfen_test_runtime_file(${plugin_file} imageformats)
foreach(file ${MOSSFEN_MINGW_RUNTIME})
    mossfen_test_runtime_file(${file} .)
endforeach()
foreach(file ${MOSSFEN_TEST_FONTS})
    mossfen_test_runtime_file(${file} lib/fonts)
endforeach()
add_custom_target(mossfen_test_runtime ALL DEPENDS ${MOSSFEN_TEST_RUNTIME_COPIES})

if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        message(FATAL_ERROR "The tests of the Windows build run through Wine, which was not found")
    endif()
    set(MOSSFEN_WINE_ENVIRONMENT "WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix;WINEDEBUG=-all")
    # A fresh prefix takes a while to set up; the tests wait for it.
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT
                         "${MOSSFEN_WINE_ENVIRONMENT}" TIMEOUT 300)
endif()

# Registers the Qt Test executable `test_name`; one of the widget-free tests
# has no Qt Gui, and so no platform to choose.
function(mossfen_windows_test test_name)
    add_dependencies(${test_name} mossfen_test_runtime)
    set(platform -platform offscreen)
    if(test_name IN_LIST MOSSFEN_WIDGET_FREE_TESTS)
        set(platform)
    endif()
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${test_name}
                 COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wineTest.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
                         $<TARGET_FILE:${test_name}> ${PROJECT_SOURCE_DIR} ${platform})
        set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT
                             "${MOSSFEN_WINE_ENVIRONMENT}")
    else()
        add_test(NAME ${test_name} COMMAND ${test_name} ${platform})
        set_tests_properties(${test_name} PROPERTIES ENVIRONMENT
                             "MOSSFEN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 600)
    if(test_name STREQUAL "tst_vehicleImport" AND CMAKE_CROSSCOMPILING)
        mossfen_windows_code_page_runs()
    endif()
endfunction()

# The vehicle list is read and written in the ANSI code page, which Wine
# takes from the language settings: the vehicle test's code page cases once
# with Western settings (code page 1252) and once with Cyrillic ones (1251).
# The runs share the test's log file, so one runs at a time.
function(mossfen_windows_code_page_runs)
    foreach(settings "western;en_US.UTF-8" "cyrillic;ru_RU.UTF-8")
        list(GET settings 0 name)
        list(GET settings 1 language)
        add_test(NAME tst_vehicleImport_${name}
                 COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wineTest.sh
                         ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tst_vehicleImport>
                         ${PROJECT_SOURCE_DIR} -platform offscreen windowsTakesTheAnsiCodePage)
        set_tests_properties(tst_vehicleImport_${name} PROPERTIES
                             FIXTURES_REQUIRED wine TIMEOUT 600 RESOURCE_LOCK tst_vehicleImport
                             ENVIRONMENT "${MOSSFEN_WINE_ENVIRONMENT};LANG=${language};LC_ALL=${language}")
    endforeach()
    set_tests_properties(tst_vehicleImport PROPERTIES RESOURCE_LOCK tst_vehicleImport)
endfunction()
