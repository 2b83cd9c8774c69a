# The uninstall target's script: removes every file the last `cmake --install`
# of this build put in place, as listed in the build's install_manifest.txt
# (each path under the prefix given at install time, without DESTDIR: a
# DESTDIR install is undone with the same DESTDIR set), then the program's
# own documentation folder (doc/PROGRAM) once it is empty. Folders shared
# with other programs (bin, the icon theme, the manual's sections) stay.
#   [DESTDIR=...] cmake -DMANIFEST=.../install_manifest.txt -DPROGRAM=lumarest -P Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
# CPack writes the same list, of the files its package holds: where that
# package is installed, its files are dpkg's to remove (apt remove), and are
# left alone here.
find_program(DPKG_QUERY dpkg-query)
set(own_folders "")
foreach(listed IN LISTS installed)
  set(path "$ENV{DESTDIR}${listed}")
  get_filename_component(folder "${path}" DIRECTORY)
  if(folder MATCHES "/doc/${PROGRAM}$")
    list(APPEND own_folders "${folder}")
  endif()
  if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} --search "${path}" RESULT_VARIABLE unowned
                    OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(unowned EQUAL 0)
      message(WARNING "Leaving ${path}: it belongs to an installed Debian package (${owner})")
      continue()
    endif()
  endif()
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(FATAL_ERROR "Could not remove ${path}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
