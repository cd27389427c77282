# The licence and the users' guides as plain text for Notepad: CR LF line ends
# and, since the Notepad of Windows before 10 takes UTF-8 only after a
# byte-order mark, that mark first in the guides. The Windows zips and the web
# zip, which Windows users unpack too, carry them.
include(${PROJECT_SOURCE_DIR}/cmake/guides.cmake)
string(ASCII 239 187 191 kovastep_utf8_bom)

function(kovastep_windows_text source destination prefix)
  file(READ "${source}" text)
  # Every text ends with a line end, whatever its source does.
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${destination}" "${prefix}${text}")
endfunction()

# Writes LICENSE.txt and the guides into the build folder; sets `out` to them.
function(kovastep_windows_texts out)
  set(texts "${PROJECT_BINARY_DIR}/LICENSE.txt")
  kovastep_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/LICENSE.txt" "")
  foreach(guide IN LISTS KOVASTEP_GUIDES)
    kovastep_windows_text("${PROJECT_SOURCE_DIR}/doc/${guide}" "${PROJECT_BINARY_DIR}/${guide}" "${kovastep_utf8_bom}")
    list(APPEND texts "${PROJECT_BINARY_DIR}/${guide}")
  endforeach()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
  set(${out} ${texts} PARENT_SCOPE)
endfunction()
