# SPDX-License-Identifier: MIT
# Warnings are set per target, never globally.
function(tallybook_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
