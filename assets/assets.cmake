# Bakes assets/ into ${GLIMMORA_RES_DIR}, one flat folder the game reads by bare file name:
#   assets/svg/**/NAME.svg          -> NAME.png        (rsvg-convert, at the SVG's own pixel size)
#                                   -> 2x/NAME.webp    (the same drawing at twice the pixels,
#                                                       lossless WebP, for screens drawn at
#                                                       more than 1.25 pixels a design pixel)
#   assets/layouts/*.csb            -> copied
#   assets/skeletons/*.json, *.atlas -> copied
#   assets/particles/*.plist        -> copied
#   assets/settings/*.json          -> copied (settings read at run time, e.g. ads.json)
#   assets/sounds/NAME.EXT.sh       -> NAME.EXT        (a recipe: sox synthesis, lame for .mp3)
#   (all of the above)              -> resources.manifest (size, SHA-256 and name of each file)
# Each output has its own rule with its source as dependency, so a rebuild redoes only what
# changed. The target `assets` is part of ALL (a plain build bakes everything), and every program
# and test program of the project depends on it.

find_program(GLIMMORA_RSVG rsvg-convert REQUIRED)
find_program(GLIMMORA_CWEBP cwebp REQUIRED)
find_program(GLIMMORA_SOX sox REQUIRED)
find_program(GLIMMORA_LAME lame REQUIRED)
find_program(GLIMMORA_BASH bash REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_assets_src ${CMAKE_SOURCE_DIR}/assets)
file(MAKE_DIRECTORY ${GLIMMORA_RES_DIR} ${GLIMMORA_RES_DIR}/2x ${CMAKE_BINARY_DIR}/assets-2x)
set(_assets_outputs "")

# Two sources may never give the same resource name: the game could load either.
function(_assets_claim name source)
  get_property(owner GLOBAL PROPERTY "GLIMMORA_ASSET_${name}")
  if(owner)
    message(FATAL_ERROR "assets: two sources bake to ${name}:\n  ${owner}\n  ${source}")
  endif()
  set_property(GLOBAL PROPERTY "GLIMMORA_ASSET_${name}" "${source}")
endfunction()

file(GLOB_RECURSE _assets_svgs CONFIGURE_DEPENDS ${_assets_src}/svg/*.svg)
foreach(svg ${_assets_svgs})
  get_filename_component(name ${svg} NAME_WLE)
  _assets_claim(${name}.png ${svg})
  set(out ${GLIMMORA_RES_DIR}/${name}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GLIMMORA_RSVG} --format=png --output=${out} ${svg}
    DEPENDS ${svg}
    COMMENT "bake ${name}.png" VERBATIM)
  list(APPEND _assets_outputs ${out})
  # The 2x picture is drawn from the SVG at twice its size (never the 1x picture enlarged);
  # the PNG between rsvg-convert and cwebp stays out of the resources.
  set(out2 ${GLIMMORA_RES_DIR}/2x/${name}.webp)
  set(between ${CMAKE_BINARY_DIR}/assets-2x/${name}.png)
  add_custom_command(OUTPUT ${out2}
    COMMAND ${GLIMMORA_RSVG} --zoom=2 --format=png --output=${between} ${svg}
    COMMAND ${GLIMMORA_CWEBP} -quiet -lossless -z 6 ${between} -o ${out2}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${between}
    DEPENDS ${svg}
    COMMENT "bake 2x/${name}.webp" VERBATIM)
  list(APPEND _assets_outputs ${out2})
endforeach()

file(GLOB _assets_copies CONFIGURE_DEPENDS
  ${_assets_src}/layouts/*.csb
  ${_assets_src}/skeletons/*.json ${_assets_src}/skeletons/*.atlas
  ${_assets_src}/particles/*.plist
  ${_assets_src}/settings/*.json)
foreach(src ${_assets_copies})
  get_filename_component(name ${src} NAME)
  _assets_claim(${name} ${src})
  set(out ${GLIMMORA_RES_DIR}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src}
    COMMENT "copy ${name}" VERBATIM)
  list(APPEND _assets_outputs ${out})
endforeach()

# Sound recipes share assets/sounds/lib/ (encoding, the music renderer); a change there remakes
# every sound. GLIMMORA_LAME_OPTIONS, when set, encodes the mp3s otherwise, and GLIMMORA_WAV_RATE
# resamples the WAVs (the browser build's are smaller, as they are downloaded).
file(GLOB _assets_recipes CONFIGURE_DEPENDS ${_assets_src}/sounds/*.sh)
file(GLOB _assets_sound_lib CONFIGURE_DEPENDS ${_assets_src}/sounds/lib/*)
foreach(recipe ${_assets_recipes})
  get_filename_component(name ${recipe} NAME_WLE)
  _assets_claim(${name} ${recipe})
  set(out ${GLIMMORA_RES_DIR}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env SOX=${GLIMMORA_SOX} LAME=${GLIMMORA_LAME} PYTHON=${Python3_EXECUTABLE}
            "LAME_OPTIONS=${GLIMMORA_LAME_OPTIONS}" "WAV_RATE=${GLIMMORA_WAV_RATE}"
            ${GLIMMORA_BASH} ${recipe} ${out}
    DEPENDS ${recipe} ${_assets_sound_lib}
    COMMENT "sound ${name}" VERBATIM)
  list(APPEND _assets_outputs ${out})
endforeach()

# Last, the list of everything the bake wrote (size, SHA-256, name), which the launch checks the
# install against: it reads the folder as it is once every rule above has run, so a rule that
# writes into the resources belongs in _assets_outputs before this point.
set(_assets_manifest ${GLIMMORA_RES_DIR}/resources.manifest)
add_custom_command(OUTPUT ${_assets_manifest}
  COMMAND ${CMAKE_COMMAND} -DRES=${GLIMMORA_RES_DIR} -P ${_assets_src}/resource_manifest.cmake
  DEPENDS ${_assets_outputs} ${_assets_src}/resource_manifest.cmake
  COMMENT "resources.manifest" VERBATIM)

add_custom_target(assets ALL DEPENDS ${_assets_outputs} ${_assets_manifest})

# Programs and tests read the baked resources, so building any one of them alone bakes them too.
# The targets are defined after this file is included; the call runs once the whole project has
# been read.
function(_assets_before_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      add_dependencies(${t} assets)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    _assets_before_programs(${d})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _assets_before_programs ${CMAKE_SOURCE_DIR})
