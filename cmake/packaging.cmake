# What users install: the `cmake --install` rules, which lay out each package
# that scripts/release makes (a zip on Windows; a tarball and a .deb on Linux).
# Included at the end of the top CMakeLists.txt.
include(GNUInstallDirs)

set(KOVASTEP_MAINTAINER "the kovastep authors <kovastep@example.org>"
    CACHE STRING "Name and mail address of whoever answers for the packages")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(${PROJECT_SOURCE_DIR}/cmake/guides.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")

# `cmake --install --strip` also drops the compiler's .comment section, so the
# installed program is the one the packages ship.
function(kovastep_install_program destination)
  install(TARGETS kovastep RUNTIME DESTINATION ${destination} ${ARGN})
  if(NOT WIN32)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/kovastep\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()" ${ARGN})
  endif()
endfunction()

if(WIN32)
  # The zip unpacks into one folder: the program and its texts side by side.
  include(${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake)
  kovastep_windows_texts(texts)
  kovastep_install_program(.)
  install(FILES ${texts} DESTINATION .)
else()
  list(TRANSFORM KOVASTEP_GUIDES PREPEND doc/ OUTPUT_VARIABLE guides)
  kovastep_install_program(${CMAKE_INSTALL_BINDIR})
  install(FILES ${guides} LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES doc/kovastep.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES doc/kovastep.ru.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6 RENAME kovastep.6)

  # The .deb takes its own component, left out of `cmake --install` and the
  # tarball: Debian wants a game's program in /usr/games, the manual page and
  # the changelog compressed, and the licence as a machine-readable copyright
  # file. scripts/release installs it under /usr and adds the control fields
  # that only the built program gives (architecture, dependencies, size).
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
  # Dated by SOURCE_DATE_EPOCH, which scripts/release takes from the last
  # commit; without it, by the day of the build, so the entry stays put all day.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  else()
    string(TIMESTAMP changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
  endif()
  file(WRITE "${deb_dir}/changelog"
    "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${PROJECT_VERSION}.\n"
    "\n"
    " -- ${KOVASTEP_MAINTAINER}  ${changelog_date}\n")
  file(WRITE "${deb_dir}/control"
    "Package: ${PROJECT_NAME}\n"
    "Version: ${PROJECT_VERSION}\n"
    "Section: games\n"
    "Priority: optional\n"
    "Maintainer: ${KOVASTEP_MAINTAINER}\n"
    "Description: raises or lowers every monster's level in an Allods map\n"
    " kovastep writes an edited copy of a map of Allods, Allods 2, RoM or RoM2\n"
    " (.alm) in which every monster's level is raised or lowered by one step,\n"
    " within 1 to 4. The source map is only read, the destination is always\n"
    " created new, and every byte other than the monsters' levels and the bytes\n"
    " that go with them is copied as it is.\n")

  find_program(KOVASTEP_GZIP gzip REQUIRED)
  add_custom_command(
    OUTPUT "${deb_dir}/kovastep.6.gz" "${deb_dir}/ru/kovastep.6.gz" "${deb_dir}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${deb_dir}/ru"
    COMMAND "${KOVASTEP_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/doc/kovastep.6" > "${deb_dir}/kovastep.6.gz"
    COMMAND "${KOVASTEP_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/doc/kovastep.ru.6" > "${deb_dir}/ru/kovastep.6.gz"
    COMMAND "${KOVASTEP_GZIP}" -9nc "${deb_dir}/changelog" > "${deb_dir}/changelog.gz"
    DEPENDS doc/kovastep.6 doc/kovastep.ru.6 "${deb_dir}/changelog"
    COMMENT "Compressing the manual pages and the changelog for the .deb"
    VERBATIM)
  add_custom_target(kovastep_deb_files ALL
    DEPENDS "${deb_dir}/kovastep.6.gz" "${deb_dir}/ru/kovastep.6.gz" "${deb_dir}/changelog.gz")
  kovastep_install_program(games COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${guides} "${deb_dir}/copyright" "${deb_dir}/changelog.gz"
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES "${deb_dir}/kovastep.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES "${deb_dir}/ru/kovastep.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6
          COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT deb EXCLUDE_FROM_ALL)
endif()
