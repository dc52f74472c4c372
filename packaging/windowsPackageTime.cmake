# Read by CPack before it makes each Windows package (CPACK_PROJECT_CONFIG_FILE).
# Stripping a program or DLL writes the time into its PE header unless
# SOURCE_DATE_EPOCH names one: the zip and the installer, each staged and
# stripped by CPack on its own, hold the same bytes only with one time for
# both. It is the time the build was configured, unless the environment
# names one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_MOSSFEN_PACKAGE_TIME}")
endif()
