# Writes the page's service worker (cmake -P): the template with the build's name, a hash of the
# page's files, and the list of files to keep.
#   cmake -DPAGE=dir -DTEMPLATE=sw.js.in -DFILES="a;b" -P offline.cmake
set(_hashes "")
foreach(f ${FILES})
  file(SHA256 ${PAGE}/${f} h)
  string(APPEND _hashes "${f} ${h}\n")
endforeach()
string(SHA256 _build "${_hashes}")
string(SUBSTRING ${_build} 0 16 GLIMMORA_BUILD)
set(GLIMMORA_FILES "\"./\"")
foreach(f ${FILES})
  string(APPEND GLIMMORA_FILES ", \"${f}\"")
endforeach()
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
