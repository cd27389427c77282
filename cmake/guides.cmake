# The users' guides, English and Russian, in doc/: the one list every package
# and scripts/script_support.py read. README.md is the developers' and is in
# no package.
include_guard(GLOBAL)
set(KOVASTEP_GUIDES README.txt README.ru.txt)
foreach(guide IN LISTS KOVASTEP_GUIDES)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/doc/${guide}")
endforeach()
