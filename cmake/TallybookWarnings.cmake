# SPDX-License-Identifier: MIT
# Warnings are set per target, never globally.
function(tallybook_warnings target)
  # C++ only: a Windows resource compiler takes no warning flags.
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>)
endfunction()
