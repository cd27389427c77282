# Writes the page as one file: the template with its style, the module's
# script and the page's script put in place.
#   cmake -DTEMPLATE= -DSTYLE= -DPAGE_SCRIPT= -DMODULE= -DVERSION= -DOUTPUT= -P inline_page.cmake
foreach(input TEMPLATE STYLE PAGE_SCRIPT MODULE)
  file(READ "${${input}}" ${input}_TEXT)
endforeach()

# Inside a script element the text "</script" would end it early.
foreach(script PAGE_SCRIPT_TEXT MODULE_TEXT)
  string(REPLACE "</script" "<\\/script" ${script} "${${script}}")
endforeach()

set(page "${TEMPLATE_TEXT}")
string(REPLACE "@KOVASTEP_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@KOVASTEP_STYLE@" "${STYLE_TEXT}" page "${page}")
string(REPLACE "@KOVASTEP_MODULE@" "${MODULE_TEXT}" page "${page}")
string(REPLACE "@KOVASTEP_PAGE_SCRIPT@" "${PAGE_SCRIPT_TEXT}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
