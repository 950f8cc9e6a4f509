# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the page into the site folder and writes its service worker, whose
# cache name is a hash of every file it keeps for offline play; then writes
# the precompressed copies (.br, .gz) a server sends in their place, when
# NODE (Node.js) is given.
file(GLOB page_files "${PAGE}/*")
foreach(f ${page_files})
  get_filename_component(name "${f}" NAME)
  if(NOT name STREQUAL "sw.js")
    configure_file("${f}" "${SITE}/${name}" COPYONLY)
  endif()
endforeach()

file(GLOB site_files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files sw.js)
list(FILTER site_files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT site_files)
set(hashes "")
set(assets "")
foreach(name ${site_files})
  file(SHA256 "${SITE}/${name}" h)
  string(APPEND hashes "${name}:${h}\n")
  string(APPEND assets "  './${name}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 KORVANTH_CACHE_VERSION)
set(KORVANTH_ASSETS "${assets}")
configure_file("${PAGE}/sw.js" "${SITE}/sw.js" @ONLY)

if(NODE)
  execute_process(COMMAND "${NODE}" "${CMAKE_CURRENT_LIST_DIR}/precompress.mjs" "${SITE}" RESULT_VARIABLE packed)
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "precompress.mjs failed (${packed})")
  endif()
endif()
