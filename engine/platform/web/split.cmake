cmake_minimum_required(VERSION 3.20)
# Splits the baked resources into the data files of the page (cmake -P), by READS, the list of
# what a run of the game read, each name after the part of the game it was first read in
# ("start", then the places the game leads to, PARTS). Into OUT/PART go:
#   - each name listed, with its 2x picture (2x/NAME.webp of a listed NAME.png);
#   - the names of a family listed, those that differ only in their numbers ("hair9_back.png" of
#     a listed "hair3_back.png": the other items of a list the run opened), with the family's
#     earliest part;
# the pictures in one of LANGUAGES (NAME_LANGUAGE.png and its 2x picture) into OUT/words-LANGUAGE;
# every other file of RES (what no run read) into OUT/rest; each in its folder. The 2x pictures
# of the full-screen backgrounds (SCREENS, their 1x names) that start reads go into the first of
# PARTS instead: soft by design, they gain least at 2x, so the first frame waits for none of them
# (the texture cache draws a picture's 1x copy while its 2x one is not there).
#   cmake -DRES=dir -DREADS=reads.txt "-DPARTS=spa;makeup" -DOUT=dir "-DLANGUAGES=es;fr"
#         "-DSCREENS=bg_start.png" -P split.cmake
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
  if(NOT DEFINED "_part_of_${name}")
    set("_part_of_${name}" ${rank})
  endif()
  string(REGEX REPLACE "[0-9]+" "#" family "${name}")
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
  get_filename_component(folder ${name} DIRECTORY)
  set(base ${name})
  if(name MATCHES "^2x/(.*)\\.webp$")
    set(base ${CMAKE_MATCH_1}.png)
  endif()
  string(REGEX REPLACE "[0-9]+" "#" family "${base}")
  set(pack rest)
  if(name MATCHES "_([A-Za-z-]+)\\.(png|webp)$" AND CMAKE_MATCH_1 IN_LIST LANGUAGES)
    set(pack words-${CMAKE_MATCH_1})
  elseif(DEFINED "_part_of_${name}")
    list(GET _parts "${_part_of_${name}}" pack)
  elseif(DEFINED "_part_of_${base}")
    list(GET _parts "${_part_of_${base}}" pack)
    if(pack STREQUAL "start" AND NOT name STREQUAL base AND base IN_LIST SCREENS)
      list(GET PARTS 0 pack)
    endif()
  elseif(DEFINED "_family_${family}")
    list(GET _parts "${_family_${family}}" pack)
  endif()
  file(COPY ${RES}/${name} DESTINATION ${OUT}/${pack}/${folder})
endforeach()
