# Writes RES/resources.manifest, the list of every file the bake put under RES (the folder the
# game's resources are baked into), one a line: its size in bytes, its SHA-256 and its name
# (relative to RES). The launch checks each listed file is there with its size.
#   cmake -DRES=<folder> -P resource_manifest.cmake
set(manifest ${RES}/resources.manifest)
file(GLOB_RECURSE files RELATIVE ${RES} ${RES}/*)
list(SORT files)
set(text "# size sha256 name: every file of the baked resources\n")
foreach(f ${files})
  if(f STREQUAL "resources.manifest" OR f MATCHES "(^|/)\\.")
    continue()
  endif()
  file(SIZE ${RES}/${f} size)
  file(SHA256 ${RES}/${f} sum)
  string(APPEND text "${size} ${sum} ${f}\n")
endforeach()
# Written whole or not at all, as the program writes its files.
file(WRITE ${manifest}.part "${text}")
file(RENAME ${manifest}.part ${manifest})
