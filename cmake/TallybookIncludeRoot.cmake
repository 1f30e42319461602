# SPDX-License-Identifier: MIT
# Each library publishes an include root that holds only its own folder, so `#include "app/..."`
# fails to compile in the engine: the direction of the dependencies is checked by the compiler.
#   tallybook_include_root(tallybook_engine engine)   ->  #include "engine/values.h"
function(tallybook_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  if(ARGN STREQUAL "PRIVATE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
