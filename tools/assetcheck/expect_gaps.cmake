# Runs the asset check on testdata/ and passes only when it fails and names every gap planted
# there (files, nodes, skeleton names, layout pictures, atlas pages and regions), and nothing
# that is present.
execute_process(COMMAND ${TOOL} ${FIXTURE}/res ${FIXTURE}/manifest.txt ${FIXTURE}/src
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the asset check passed a folder with gaps")
endif()
foreach(gap
    "missing file absent.png \\(named in manifest.txt:3\\)"
    "layout.csb has no node \"gone_node\""
    "skel.json has no bone, slot, skin or animation \"gone_animation\""
    "missing file skel.png \\(page of skel.atlas\\)"
    "missing file fromcode.mp3 \\(named in src/app/Screen.cpp:5\\)"
    "missing file gone_picture.png \\(a picture in layout.csb\\)"
    "skel.atlas has no region \"hat\" \\(used by skel.json\\)"
    "bounds.atlas: region \"outside\" lies outside its page page.png \\(8 x 8\\)"
    "wrongsize.atlas gives its page page.png the size 8 x 16; the picture is 8 x 8"
    "9 gap")
  if(NOT out MATCHES "${gap}")
    message(FATAL_ERROR "the asset check did not report: ${gap}")
  endif()
endforeach()
foreach(fine "present.png" "deep_inner" "daiji" "pifu1" "toubu" "hair" "inside" "turned" "%d" "commented.png" "blockcomment.png")
  if(out MATCHES "\"?${fine}\"? \\((named|used by)" OR out MATCHES "region \"${fine}\" lies")
    message(FATAL_ERROR "the asset check reported something present: ${fine}")
  endif()
endforeach()
