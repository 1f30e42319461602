# SPDX-License-Identifier: MIT
# The version block that every executable carries, generated from the project version.
set(TALLYBOOK_VERSION_BLOCK_TEMPLATE ${PROJECT_SOURCE_DIR}/src/platform/version_block.cpp.in)

# Escapes a text for a C++ string literal.
function(_tallybook_cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Escapes a text for a string of a Windows resource script: a double quote is doubled.
function(_tallybook_rc_literal out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  string(REPLACE "\n" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Gives an executable its version block (FileVersion = the project version), found by
# GetVersionValue(key, ExecutablePath()): on Windows a VERSIONINFO resource (with the icon, when
# one is given), elsewhere a section of the executable.
#   tallybook_add_version_block(tallybook INTERNAL_NAME tallybook ORIGINAL_FILENAME tallybook)
function(tallybook_add_version_block target)
  cmake_parse_arguments(ARG "" "INTERNAL_NAME;ORIGINAL_FILENAME;ICON" "" ${ARGN})
  if(NOT ARG_INTERNAL_NAME)
    set(ARG_INTERNAL_NAME ${target})
  endif()
  if(NOT ARG_ORIGINAL_FILENAME)
    set(ARG_ORIGINAL_FILENAME ${target})
  endif()
  if(WIN32)
    _tallybook_add_version_resource(${target})
    return()
  endif()
  set(TB_TARGET ${target})
  _tallybook_cxx_literal(TB_FILE_VERSION "${PROJECT_VERSION}")
  _tallybook_cxx_literal(TB_INTERNAL_NAME "${ARG_INTERNAL_NAME}")
  _tallybook_cxx_literal(TB_ORIGINAL_FILENAME "${ARG_ORIGINAL_FILENAME}")
  _tallybook_cxx_literal(TB_FILE_DESCRIPTION "Tallybook 計算ノート")
  _tallybook_cxx_literal(TB_DEVELOP_ENVIRONMENT
    "C++20, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}, Qt ${Qt6_VERSION}, CMake ${CMAKE_VERSION}")
  _tallybook_cxx_literal(TB_THANKS
    "Thanks to the Qt, QScintilla, PCRE2 and GoogleTest projects")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  configure_file(${TALLYBOOK_VERSION_BLOCK_TEMPLATE} ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  # The generated file needs only the header-only layout of the platform, not the library.
  tallybook_include_root(${target} platform PRIVATE)
endfunction()

# The VERSIONINFO resource of the same values: one string table "040904E4" and a translation table
# whose single entry is that pair, as GetVersionValue reads it.
function(_tallybook_add_version_resource target)
  if(NOT ARG_ORIGINAL_FILENAME MATCHES "\\.exe$")
    string(APPEND ARG_ORIGINAL_FILENAME ".exe")
  endif()
  string(REPLACE "." "," TB_VERSION_COMMAS "${PROJECT_VERSION}")
  set(TB_MANIFEST "${PROJECT_SOURCE_DIR}/packaging/windows/utf8.manifest")
  set(TB_ICON_LINE "")
  if(ARG_ICON)
    set(TB_ICON_LINE "IDI_ICON1 ICON \"${ARG_ICON}\"")
  endif()
  _tallybook_rc_literal(TB_FILE_VERSION "${PROJECT_VERSION}")
  _tallybook_rc_literal(TB_INTERNAL_NAME "${ARG_INTERNAL_NAME}")
  _tallybook_rc_literal(TB_ORIGINAL_FILENAME "${ARG_ORIGINAL_FILENAME}")
  _tallybook_rc_literal(TB_FILE_DESCRIPTION "Tallybook 計算ノート")
  _tallybook_rc_literal(TB_DEVELOP_ENVIRONMENT
    "C++20, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} (mingw-w64), Qt ${Qt6_VERSION}, CMake ${CMAKE_VERSION}")
  _tallybook_rc_literal(TB_THANKS "Thanks to the Qt, QScintilla, PCRE2 and GoogleTest projects")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()
