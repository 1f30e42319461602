# SPDX-License-Identifier: MIT
# Writes the installer script from tallybook.nsi.in once dist/ is filled, so the uninstaller
# removes exactly the files the installer put there:
#   cmake -DDIST=... -DNSI_IN=... -DNSI_OUT=... -Dsetup=... -DPROJECT_VERSION=...
#     -DPROJECT_SOURCE_DIR=... -P make-nsi.cmake
file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
set(uninstall_files "")
set(folders "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" native "${file}")
  string(APPEND uninstall_files "  Delete \"$INSTDIR\\${native}\"\n")
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# The deepest folders first, so each is empty when its turn comes.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" native "${folder}")
  string(APPEND uninstall_files "  RMDir \"$INSTDIR\\${native}\"\n")
endforeach()
set(dist ${DIST})
configure_file(${NSI_IN} ${NSI_OUT} @ONLY)
