# What `cmake --install` puts where, and the packages CPack makes of it:
#   POSIX hosts: bin/vezer and bin/rorudo-sim, their manual pages and bash completion, and under
#     share/doc/vezer/ the README, the user guide, the other docs, a sample vezer.cfg and the simulator's
#     scenarios. `cpack -G DEB`
#     packs that tree into the Debian package of the evaluation kit (docs/packaging.md).
#   Windows (the mingw-w64 cross build): vezer.exe, README.txt with CRLF line ends, vezer.cfg.sample and
#     the user guide at the top of the tree; `cpack -G ZIP` zips it, and the target `msi` builds the
#     Windows Installer package with wixl (packaging/windows/).
# Release builds strip the installed programs.

# The package version comes from the tool's own version text, "6.2.0-00060" -> 6.2.0.60.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/manage/report/versions_report.h vezer_version_line
     REGEX "kVezerVersion\\[\\] = \"[0-9]+\\.[0-9]+\\.[0-9]+-[0-9]+\"")
if(NOT vezer_version_line MATCHES "\"([0-9]+)\\.([0-9]+)\\.([0-9]+)-0*([0-9]+)\"")
  message(FATAL_ERROR "no kVezerVersion \"X.Y.Z-BUILD\" in src/manage/report/versions_report.h")
endif()
set(VEZER_PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/manage/report/versions_report.h)

set(vezer_docs ${CMAKE_SOURCE_DIR}/README.md)
file(GLOB vezer_doc_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
list(APPEND vezer_docs ${vezer_doc_pages})

# The installed programs, stripped when the build is a Release build.
function(vezer_install_programs destination)
  set(programs ${ARGN})
  install(TARGETS ${programs} RUNTIME DESTINATION ${destination})
  if(CMAKE_STRIP)
    foreach(program IN LISTS programs)
      install(CODE "
        if(\"$<CONFIG>\" STREQUAL \"Release\")
          execute_process(COMMAND \"${CMAKE_STRIP}\"
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${program}>\"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    endforeach()
  endif()
endfunction()

if(WIN32)
  vezer_install_programs(. vezer)
  # Text files as Windows editors expect them: CRLF line ends.
  set(vezer_windows_text ${CMAKE_BINARY_DIR}/packaging)
  foreach(pair IN ITEMS "README.md=README.txt" "docs/user-guide.md=user-guide.txt"
                        "packaging/vezer.cfg=vezer.cfg.sample")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    file(READ ${CMAKE_SOURCE_DIR}/${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${vezer_windows_text}/${target} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
    install(FILES ${vezer_windows_text}/${target} DESTINATION .)
  endforeach()
  # The Windows Installer package, from a tree installed beside it.
  set(vezer_msi ${CMAKE_BINARY_DIR}/packages/vezer-${VEZER_PACKAGE_VERSION}.msi)
  add_custom_target(msi
                    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/msi-tree
                    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${CMAKE_BINARY_DIR}/msi-tree
                    COMMAND ${CMAKE_SOURCE_DIR}/packaging/windows/build-msi ${CMAKE_BINARY_DIR}/msi-tree
                            ${VEZER_PACKAGE_VERSION} ${vezer_msi}
                    DEPENDS vezer
                    VERBATIM)
else()
  set(vezer_programs vezer)
  if(TARGET rorudo-sim)
    list(APPEND vezer_programs rorudo-sim)
  endif()
  vezer_install_programs(bin ${vezer_programs})
  install(FILES ${CMAKE_SOURCE_DIR}/docs/man/vezer.1 ${CMAKE_SOURCE_DIR}/docs/man/rorudo-sim.1
          DESTINATION share/man/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/vezer
                ${CMAKE_SOURCE_DIR}/packaging/bash-completion/rorudo-sim
          DESTINATION share/bash-completion/completions)
  install(FILES ${vezer_docs} ${CMAKE_SOURCE_DIR}/packaging/vezer.cfg DESTINATION share/doc/vezer)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/schemas DESTINATION share/doc/vezer OPTIONAL)
  # The simulator's scenarios, which the user guide starts it with.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/sim/scenarios DESTINATION share/doc/vezer)
endif()

set(CPACK_PACKAGE_NAME vezer)
set(CPACK_PACKAGE_VENDOR "the vezer developers")
set(CPACK_PACKAGE_VERSION ${VEZER_PACKAGE_VERSION})
set(vezer_summary "administration tool for the rorudo host-based RAID stack")
set(CPACK_PACKAGE_CONTACT "vezer developers <vezer-dev@example.com>")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${vezer_summary}")
  set(CPACK_PACKAGE_FILE_NAME vezer-${VEZER_PACKAGE_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS fuse3)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The summary line, then the extended description. (With CPACK_PACKAGE_DESCRIPTION_SUMMARY set as well,
  # CMake 3.25 writes the summary into the extended description too, which lintian refuses.)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "${vezer_summary}
The evaluation kit of vezer, the console tool that reports and manages the
controllers, disks, enclosures and arrays of the rorudo storage driver. It
holds vezer, rorudo-sim (a simulator of the driver that vezer runs against
on machines without it), their manual pages and bash completion, the user
guide and the other documentation.")
  # Debian's layout: a copyright file and a compressed changelog beside the docs, manual pages
  # compressed (cmake/DebianPackageFiles.cmake runs on the staged tree).
  configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  set(CPACK_VEZER_DEBIAN_COPYRIGHT ${CMAKE_SOURCE_DIR}/packaging/debian/copyright)
  set(CPACK_VEZER_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianPackageFiles.cmake)
endif()
include(CPack)
