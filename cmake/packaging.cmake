# What users install: `cmake --install` rules and the CPack packages (a ZIP
# on Windows, a .tar.gz and a .deb on Linux). Included at the end of the top
# CMakeLists.txt.
include(GNUInstallDirs)

set(KOVASTEP_MAINTAINER "the kovastep authors <kovastep@example.org>"
    CACHE STRING "Name and mail address of whoever answers for the packages")

# A text file with CR LF line ends, for Notepad.
function(kovastep_windows_text source destination)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${destination}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

if(WIN32)
  # The zip unpacks into one folder: the program and its two texts, side by side.
  kovastep_windows_text("${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_BINARY_DIR}/README.txt")
  kovastep_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/LICENSE.txt")
  install(TARGETS kovastep RUNTIME DESTINATION .)
  install(FILES "${PROJECT_BINARY_DIR}/README.txt" "${PROJECT_BINARY_DIR}/LICENSE.txt" DESTINATION .)
else()
  install(TARGETS kovastep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES doc/kovastep.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The .deb takes its own component, left out of `cmake --install` and the
  # tarball: Debian wants a game's program in /usr/games, the manual page and
  # the changelog compressed, and the licence as a machine-readable copyright
  # file.
  set(deb_dir "${PROJECT_BINARY_DIR}/deb")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license}")
  set(copyright_holder "${CMAKE_MATCH_1}")
  # The licence text without its title and copyright lines, each line indented
  # by one space and empty lines written as " .".
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" license_body "${license}")
  string(REGEX REPLACE "\n+$" "" license_body "${license_body}")
  string(REGEX REPLACE "\n\n" "\n.\n" license_body "${license_body}")
  string(REGEX REPLACE "\n" "\n " license_body "${license_body}")
  file(WRITE "${deb_dir}/copyright"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${copyright_holder}\n"
    "License: Expat\n"
    " ${license_body}\n")
  # The day of the build (or of SOURCE_DATE_EPOCH), so the entry stays put all day.
  string(TIMESTAMP changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
  file(WRITE "${deb_dir}/changelog"
    "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${PROJECT_VERSION}.\n"
    "\n"
    " -- ${KOVASTEP_MAINTAINER}  ${changelog_date}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")

  find_program(KOVASTEP_GZIP gzip REQUIRED)
  add_custom_command(
    OUTPUT "${deb_dir}/kovastep.1.gz" "${deb_dir}/changelog.gz"
    COMMAND "${KOVASTEP_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/doc/kovastep.1" > "${deb_dir}/kovastep.1.gz"
    COMMAND "${KOVASTEP_GZIP}" -9nc "${deb_dir}/changelog" > "${deb_dir}/changelog.gz"
    DEPENDS doc/kovastep.1 "${deb_dir}/changelog"
    COMMENT "Compressing the manual page and the changelog for the .deb"
    VERBATIM)
  add_custom_target(kovastep_deb_files ALL DEPENDS "${deb_dir}/kovastep.1.gz" "${deb_dir}/changelog.gz")
  install(TARGETS kovastep RUNTIME DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES README.md "${deb_dir}/copyright" "${deb_dir}/changelog.gz"
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES "${deb_dir}/kovastep.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the kovastep authors")
set(CPACK_PACKAGE_CONTACT "${KOVASTEP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raises or lowers every monster's level in an Allods map")
set(CPACK_PACKAGE_DESCRIPTION
  "kovastep writes an edited copy of a map of Allods, Allods 2, RoM or RoM2
(.alm) in which every monster's level is raised or lowered by one step,
within 1 to 4. The source map is only read, the destination is always
created new, and every byte other than the monsters' levels and the bytes
that go with them is copied as it is.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Per-generator choices (which component, a top folder or not).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake")
if(WIN32)
  # CPack names the system win64 or win32 after the pointer size.
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVASTEP_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
