cmake_minimum_required(VERSION 3.20)
# The browser build's data split (engine/platform/web/split.cmake) on a small set of resources:
# each file must land in the one data file it belongs to, the earliest that any of its family
# (the names that differ only in their numbers) was read in; a file left out lands in none.
#   cmake -DSPLIT=engine/platform/web/split.cmake -DWORK=dir -P split_test.cmake
set(res ${WORK}/res)
set(out ${WORK}/packs)
file(REMOVE_RECURSE ${WORK})
set(files
  Default.png 2x/Default.webp                 # a screen the start reads: its 2x comes with the spa
  start_button.png 2x/start_button.webp       # a start picture: its 2x comes with it
  face.png 2x/face.webp mask.csb              # read in the spa
  hair3_back.png hair9_back.png 2x/hair9_back.webp  # a family the makeup read one of
  eye1.png eye7.png                           # a family read in the spa and the makeup
  anniu2.png anniu6.png 2x/anniu6.webp        # read in the spa and, one of them first, in the dress-up
  quit_panel.png quit_panel_es.png 2x/quit_panel_es.webp quit_panel_ja.png  # words in languages
  unread.png                                  # read by no run
  resources.manifest)                          # left out
foreach(f ${files})
  file(WRITE ${res}/${f} "${f}")
endforeach()
file(WRITE ${WORK}/reads.txt "# a comment\nstart Default.png\nstart start_button.png\nstart quit_panel.png\n"
  "spa face.png\nspa mask.csb\nspa eye1.png\nspa anniu2.png\nmakeup hair3_back.png\nmakeup eye2.png\n"
  "dressup anniu6.png\n")
# eye2.png is read but not baked: the split stops. CMake wraps the message where the folder's
# length puts the line's end, so any space in it may be a line break.
execute_process(COMMAND ${CMAKE_COMMAND} -DRES=${res} -DREADS=${WORK}/reads.txt "-DPARTS=spa;makeup;dressup"
  -DOUT=${out} "-DLANGUAGES=es;ja" "-DSCREENS=Default.png;bg_mask.png" -DLEAVE=resources.manifest -P ${SPLIT}
  RESULT_VARIABLE code ERROR_VARIABLE error)
if(code EQUAL 0 OR NOT error MATCHES "eye2\\.png[ \t\r\n]+is[ \t\r\n]+no[ \t\r\n]+baked[ \t\r\n]+resource")
  message(FATAL_ERROR "a read file that is not baked: exit ${code}, said: ${error}")
endif()
file(WRITE ${res}/eye2.png "eye2.png")
execute_process(COMMAND ${CMAKE_COMMAND} -DRES=${res} -DREADS=${WORK}/reads.txt "-DPARTS=spa;makeup;dressup"
  -DOUT=${out} "-DLANGUAGES=es;ja" "-DSCREENS=Default.png;bg_mask.png" -DLEAVE=resources.manifest -P ${SPLIT}
  RESULT_VARIABLE code ERROR_VARIABLE error)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the split failed: ${error}")
endif()
set(want
  start/Default.png start/start_button.png start/2x/start_button.webp start/quit_panel.png
  spa/2x/Default.webp spa/face.png spa/2x/face.webp spa/mask.csb spa/eye1.png spa/eye7.png spa/eye2.png
  spa/anniu2.png spa/anniu6.png spa/2x/anniu6.webp
  makeup/hair3_back.png makeup/hair9_back.png makeup/2x/hair9_back.webp
  words-es/quit_panel_es.png words-es/2x/quit_panel_es.webp words-ja/quit_panel_ja.png
  rest/unread.png)
file(GLOB_RECURSE got RELATIVE ${out} ${out}/*)
list(SORT got)
list(SORT want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the split put\n  ${got}\nwhere it should put\n  ${want}")
endif()
file(REMOVE_RECURSE ${WORK})
