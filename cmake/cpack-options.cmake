# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "ZIP")
  # Windows' "Extract all" already makes a folder named after the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The install component laid out for Debian (see packaging.cmake).
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 kovastep_build_dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${kovastep_build_dir};kovastep;deb;/")
endif()
