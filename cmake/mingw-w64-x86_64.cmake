# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread variant, which has
# std::thread and std::mutex). The libraries come from TALLYBOOK_WINDOWS_PREFIX, the folder
# scripts/setup-windows.sh fills:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DTALLYBOOK_WINDOWS_PREFIX=$(scripts/setup-windows.sh --print-prefix)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYBOOK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYBOOK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYBOOK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYBOOK_MINGW_TRIPLET}-windres)

# Passed on to try_compile and to the projects Qt configures.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALLYBOOK_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYBOOK_MINGW_TRIPLET})
if(TALLYBOOK_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TALLYBOOK_WINDOWS_PREFIX})
  list(PREPEND CMAKE_PREFIX_PATH ${TALLYBOOK_WINDOWS_PREFIX})
  # pkg-config must see only the Windows libraries, never the host's .pc files.
  set(ENV{PKG_CONFIG_LIBDIR} ${TALLYBOOK_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run through Wine (gtest_discover_tests, add_test).
find_program(TALLYBOOK_WINE NAMES wine)
if(TALLYBOOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYBOOK_WINE})
endif()
