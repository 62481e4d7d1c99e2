cmake_minimum_required(VERSION 3.20)
# Splits the baked resources into the data files of the page (cmake -P), by READS, the list of
# what a run of the game read, each name after the part of the game it was first read in
# ("start", then the places the game leads to, PARTS). A file goes, with its 2x picture
# (2x/NAME.webp of NAME.png), into OUT/PART of the earliest part that read a name of its family:
# the names that differ from it only in their numbers ("hair9_back.png" of a listed
# "hair3_back.png", the other items of a list the run opened; "anniu6.png", the sound button
# switched off, of the menu's other buttons, read on the first page with a menu). The pictures
# in one of LANGUAGES (NAME_LANGUAGE.png and its 2x picture) go into OUT/words-LANGUAGE; every
# other file of RES (what no run read) into OUT/rest; each in its folder. The files of LEAVE (the
# bake's list of what it wrote, which only the native launch checks) go nowhere. The 2x pictures of the
# full-screen backgrounds (SCREENS, their 1x names) that start reads go into the first of PARTS
# instead: soft by design, they gain least at 2x, so the first frame waits for none of them (the
# texture cache draws a picture's 1x copy while its 2x one is not there).
#   cmake -DRES=dir -DREADS=reads.txt "-DPARTS=spa;makeup" -DOUT=dir "-DLANGUAGES=es;fr"
#         "-DSCREENS=bg_start.png" -DLEAVE=resources.manifest -P split.cmake
# The name a file stands for (a 2x picture, 2x/NAME.webp: NAME.png) and that name's family.
function(_family_of name base_var family_var)
  if(name MATCHES "^2x/(.*)\\.webp$")
    set(name ${CMAKE_MATCH_1}.png)
  endif()
  string(REGEX REPLACE "[0-9]+" "#" family "${name}")
  set(${base_var} ${name} PARENT_SCOPE)
  set(${family_var} ${family} PARENT_SCOPE)
endfunction()

file(STRINGS ${READS} _lines)
set(_parts start ${PARTS})
foreach(line ${_lines})
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([^ ]+) (.+)$")
    message(FATAL_ERROR "${READS}: \"${line}\" is not a part and a name")
  endif()
  set(part ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  list(FIND _parts "${part}" rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${READS}: ${name} is read in ${part}, which is none of ${_parts}")
  endif()
  if(NOT EXISTS ${RES}/${name})
    message(FATAL_ERROR "${READS}: ${name} is no baked resource")
  endif()
  _family_of(${name} base family)
  if(NOT DEFINED "_family_${family}" OR rank LESS "${_family_${family}}")
    set("_family_${family}" ${rank})
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
foreach(pack ${_parts} rest)
  file(MAKE_DIRECTORY ${OUT}/${pack})
endforeach()
foreach(lang ${LANGUAGES})
  file(MAKE_DIRECTORY ${OUT}/words-${lang})
endforeach()
file(GLOB_RECURSE _all RELATIVE ${RES} ${RES}/*)
foreach(name ${_all})
  if(name IN_LIST LEAVE)
    continue()
  endif()
  get_filename_component(folder ${name} DIRECTORY)
  _family_of(${name} base family)
  set(pack rest)
  if(name MATCHES "_([A-Za-z-]+)\\.(png|webp)$" AND CMAKE_MATCH_1 IN_LIST LANGUAGES)
    set(pack words-${CMAKE_MATCH_1})
  elseif(DEFINED "_family_${family}")
    list(GET _parts "${_family_${family}}" pack)
    if(pack STREQUAL "start" AND NOT name STREQUAL base AND base IN_LIST SCREENS)
      list(GET PARTS 0 pack)
    endif()
  endif()
  file(COPY ${RES}/${name} DESTINATION ${OUT}/${pack}/${folder})
endforeach()
