# SPDX-License-Identifier: MIT
# Tests of the Windows build run under Wine: headless, in a Wine prefix of the build folder's own,
# with the Qt and compiler runtime DLLs on Wine's search path.
set(TALLYBOOK_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
get_filename_component(tallybook_mingw_gcc_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE tallybook_libstdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(tallybook_libstdcxx_dir ${tallybook_libstdcxx_dll} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE tallybook_winpthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(tallybook_winpthread_dir ${tallybook_winpthread_dll} DIRECTORY)
# Wine reads WINEPATH with ";" between folders; ctest's ENVIRONMENT splits on ";", so it is escaped.
set(TALLYBOOK_WINE_DLL_DIRS ${tallybook_libstdcxx_dir} ${tallybook_winpthread_dir}
  ${TALLYBOOK_WINDOWS_PREFIX}/bin)
string(REPLACE ";" "\\;" tallybook_winepath "${TALLYBOOK_WINE_DLL_DIRS}")
set(TALLYBOOK_WINE_ENVIRONMENT
  "WINEPREFIX=${TALLYBOOK_WINEPREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe="
  "WINEPATH=${tallybook_winepath}")

# The prefix is made once, before any test, so parallel tests do not race to create it.
add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh ${TALLYBOOK_WINEPREFIX})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# One ctest entry per test executable, run by Wine (the toolchain's emulator).
function(tallybook_add_wine_test name)
  add_test(NAME ${name} COMMAND ${name} ${ARGN})
  # Each runs in seconds: a hang fails in two minutes, and the test command runs it again.
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
    ENVIRONMENT "${TALLYBOOK_WINE_ENVIRONMENT}")
endfunction()
