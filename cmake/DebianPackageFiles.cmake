# Run by CPack on the staged tree of the Debian package, before it is packed: what Debian's policy asks
# of a package beyond the install tree, each of which lintian reports as an error when it is missing:
#   usr/share/doc/vezer/copyright, and the changelog compressed as usr/share/doc/vezer/changelog.gz;
#   the manual pages compressed (gzip -9n: no name or time stamp, so the package is reproducible).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/share/doc/vezer")
  message(FATAL_ERROR "no staged tree at ${usr}")
endif()

file(COPY_FILE "${CPACK_VEZER_DEBIAN_COPYRIGHT}" "${usr}/share/doc/vezer/copyright")
file(COPY_FILE "${CPACK_VEZER_DEBIAN_CHANGELOG}" "${usr}/share/doc/vezer/changelog")
file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${usr}/share/doc/vezer/changelog")
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
