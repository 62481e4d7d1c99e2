# Writes the page's service worker (cmake -P): the template with the build's name, a hash of the
# page's files, and the list of files to keep, each with its SHA-256.
#   cmake -DPAGE=dir -DTEMPLATE=sw.js.in -DFILES="a;b" -P offline.cmake
set(_hashes "")
set(GLIMMORA_FILES "")
foreach(f ${FILES})
  file(SHA256 ${PAGE}/${f} h)
  string(APPEND _hashes "${f} ${h}\n")
  # index.html is kept under the page's address too, which is how the page is opened.
  if(f STREQUAL "index.html")
    string(APPEND GLIMMORA_FILES "\n  [\"./\", \"${h}\", \"index.html\"],")
  else()
    string(APPEND GLIMMORA_FILES "\n  [\"${f}\", \"${h}\"],")
  endif()
endforeach()
string(SHA256 _build "${_hashes}")
string(SUBSTRING ${_build} 0 16 GLIMMORA_BUILD)
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
