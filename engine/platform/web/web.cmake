# The browser build, configured by tools/web/build with emcmake: the engine and the game compiled
# to WebAssembly, drawn with WebGL 1 (html5.h), sound through Web Audio. zlib, libpng, pugixml and
# libwebp's decoder are compiled here from the Debian source packages the script unpacked into
# GLIMMORA_WEB_DEPS;
# nlohmann-json is header-only and comes from the machine's package. The page (index.html,
# glimmora.js, glimmora.wasm, the baked resources in data files with their loaders, and what
# makes it an installable app) lands in build/web/page.
set(GLIMMORA_WEB_DEPS "" CACHE PATH "folder holding the unpacked zlib, libpng1.6, pugixml and libwebp sources")

function(_web_source_dir var pattern)
  file(GLOB dirs LIST_DIRECTORIES true "${GLIMMORA_WEB_DEPS}/${pattern}")
  list(FILTER dirs EXCLUDE REGEX "\\.(dsc|tar\\..*|gz|xz|bz2)$")
  if(NOT dirs)
    message(FATAL_ERROR "web: no ${pattern} sources in \"${GLIMMORA_WEB_DEPS}\" (tools/web/build fetches them)")
  endif()
  list(GET dirs 0 dir)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()
_web_source_dir(ZLIB_SRC "zlib-*")
_web_source_dir(PNG_SRC "libpng1.6-*")
_web_source_dir(PUGIXML_SRC "pugixml-*")
_web_source_dir(WEBP_SRC "libwebp-*")

# Optimised for size, as the program comes before the first frame: -Os takes a fifth off the
# gzipped program against -O2 (-Oz 1 % more, for slower code). WebAssembly's own exceptions (in
# every browser that runs the page) take less code than emscripten's JavaScript ones.
set(_web_flags -Os -fwasm-exceptions)
add_compile_options(${_web_flags})
add_link_options(${_web_flags})

set(_z_sources adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c
  inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c)
list(TRANSFORM _z_sources PREPEND ${ZLIB_SRC}/)
add_library(web_zlib STATIC ${_z_sources})
target_include_directories(web_zlib PUBLIC ${ZLIB_SRC})
target_compile_options(web_zlib PRIVATE -w -DHAVE_UNISTD_H -DHAVE_STDARG_H)

# libpng's own build makes pnglibconf.h from its options; the prebuilt one is the default set.
set(_png_conf ${CMAKE_BINARY_DIR}/pnglibconf)
configure_file(${PNG_SRC}/scripts/pnglibconf.h.prebuilt ${_png_conf}/pnglibconf.h COPYONLY)
set(_png_sources png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c
  pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM _png_sources PREPEND ${PNG_SRC}/)
add_library(web_png STATIC ${_png_sources})
target_include_directories(web_png PUBLIC ${PNG_SRC} ${_png_conf})
target_compile_options(web_png PRIVATE -w)
target_link_libraries(web_png PUBLIC web_zlib)

# Only what decoding takes: the decoder, its DSP functions and utilities (plain C, no threads).
file(GLOB _webp_sources ${WEBP_SRC}/src/dec/*.c ${WEBP_SRC}/src/dsp/*.c ${WEBP_SRC}/src/utils/*.c)
add_library(web_webp STATIC ${_webp_sources})
target_include_directories(web_webp PUBLIC ${WEBP_SRC}/src PRIVATE ${WEBP_SRC})
target_compile_options(web_webp PRIVATE -w)

add_library(web_pugixml STATIC ${PUGIXML_SRC}/src/pugixml.cpp)
target_include_directories(web_pugixml PUBLIC ${PUGIXML_SRC}/src)

# Only nlohmann's folder of the machine's includes, so no other host header reaches emcc.
find_path(_json_include nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_json_dir ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${_json_dir})
file(CREATE_LINK ${_json_include}/nlohmann ${_json_dir}/nlohmann SYMBOLIC)

# The engine without the native hosts and SDL2_mixer; the browser's host and Web Audio instead.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX
  "/engine/platform/(desktop|headless)/|/engine/platform/Launcher\\.cpp$|/engine/audio/MixerAudioBackend\\.cpp$")
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR} ${_json_dir})
target_link_libraries(engine PUBLIC web_png web_webp web_zlib web_pugixml)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX "/game/host/jni/")
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)

set(GLIMMORA_RES_DIR ${CMAKE_BINARY_DIR}/res)
# Sounds a third smaller than the native build's: mp3 at 32 kHz, lame's VBR quality 8; the
# looped WAVs (a powder brush's air, cut off above 6 kHz) at 16 kHz, a third of their bytes.
set(GLIMMORA_LAME_OPTIONS "-V 8 --resample 32")
set(GLIMMORA_WAV_RATE 16000)
include(${CMAKE_SOURCE_DIR}/assets/assets.cmake)

set(_page ${CMAKE_BINARY_DIR}/page)
set(_web ${CMAKE_SOURCE_DIR}/engine/platform/web)
add_executable(glimmora ${CMAKE_SOURCE_DIR}/tools/glimmora/web_main.cpp)
target_link_libraries(glimmora PRIVATE game)
set_target_properties(glimmora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${_page})
# The resources come in two data files of their own, loaded by their own scripts (below), so the
# program keeps the file system and what the loaders call.
target_link_options(glimmora PRIVATE
  -lGL -sMAX_WEBGL_VERSION=1 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=['ccall','FS_createPath','FS_createDataFile','addRunDependency','removeRunDependency'])

# The data files, split by reads.txt (what the tour read, each file after the part of the game
# it was first read in; a test checks it is what the tour reads now): start.data, what the logo
# and the start screen read, is there before the launch; words-LANGUAGE.data, the pictures with
# words in the player's language, comes behind the start screen, then a data file for each house
# in the order the player meets them (the names the game waits for, GameScene::resourcePart),
# then rest.data with whatever no run read (but the bake's list of what it wrote: the page never
# checks an install against it); the 2x pictures of the full-screen backgrounds the
# start screen reads come with the first house. All are mounted at /res.
find_program(GLIMMORA_FILE_PACKAGER file_packager.py PATHS /usr/share/emscripten/tools REQUIRED)
set(_packs ${CMAKE_BINARY_DIR}/packs)
set(_languages es fr de pt it ru zh-Hans ja ko)
set(_houses spa makeup dressup)
set(_pack_names start ${_houses} rest)
foreach(lang ${_languages})
  list(APPEND _pack_names words-${lang})
endforeach()
set(_data "")
set(_pack_commands "")
set(_kept_data "")
foreach(pack ${_pack_names})
  list(APPEND _data ${_page}/${pack}.data ${_page}/${pack}.js)
  list(APPEND _kept_data ${pack}.js ${pack}.data)
  list(APPEND _pack_commands COMMAND ${Python3_EXECUTABLE} ${GLIMMORA_FILE_PACKAGER} ${_page}/${pack}.data
       --preload ${_packs}/${pack}@/res --js-output=${_page}/${pack}.js)
endforeach()
file(GLOB _screen_svgs CONFIGURE_DEPENDS ${_assets_src}/svg/screens/*.svg)
set(_screens "")
foreach(svg ${_screen_svgs})
  get_filename_component(name ${svg} NAME_WLE)
  list(APPEND _screens ${name}.png)
endforeach()
add_custom_command(OUTPUT ${_data}
  COMMAND ${CMAKE_COMMAND} -DRES=${GLIMMORA_RES_DIR} -DREADS=${_web}/reads.txt "-DPARTS=${_houses}" -DOUT=${_packs}
          "-DLANGUAGES=${_languages}" "-DSCREENS=${_screens}" -DLEAVE=resources.manifest -P ${_web}/split.cmake
  ${_pack_commands}
  DEPENDS ${_assets_outputs} ${_web}/reads.txt ${_web}/split.cmake
  COMMENT "web data files" VERBATIM)

add_custom_command(OUTPUT ${_page}/index.html ${_page}/logo.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_page}
  COMMAND ${CMAKE_COMMAND} -E copy ${_web}/index.html ${_page}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${GLIMMORA_RES_DIR}/girl_logo.png ${_page}/logo.png
  DEPENDS ${_web}/index.html ${GLIMMORA_RES_DIR}/girl_logo.png
  COMMENT "web page" VERBATIM)

# The installable app: its manifest and icons (made from the logo screen's art).
set(_icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
list(TRANSFORM _icons PREPEND ${_page}/ OUTPUT_VARIABLE _icon_files)
add_custom_command(OUTPUT ${_icon_files}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${_assets_src}/svg/screens/Default.svg ${_page}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${_assets_src}/svg/screens/Default.svg
  COMMENT "web app icons" VERBATIM)
add_custom_command(OUTPUT ${_page}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${_web}/manifest.webmanifest ${_page}/manifest.webmanifest
  DEPENDS ${_web}/manifest.webmanifest
  COMMENT "web app manifest" VERBATIM)

# The service worker keeps every file of the page; its cache is named for a hash of them, so a
# new build replaces the cache of the one before.
set(_kept index.html glimmora.js glimmora.wasm ${_kept_data} logo.png manifest.webmanifest ${_icons})
add_custom_command(OUTPUT ${_page}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${_page} -DTEMPLATE=${_web}/sw.js.in "-DFILES=${_kept}" -P ${_web}/offline.cmake
  DEPENDS glimmora ${_data} ${_web}/sw.js.in ${_web}/offline.cmake ${_page}/index.html ${_page}/logo.png
          ${_page}/manifest.webmanifest ${_icon_files}
  COMMENT "web service worker" VERBATIM)
add_custom_target(page ALL DEPENDS ${_data} ${_page}/index.html ${_page}/logo.png ${_page}/manifest.webmanifest ${_icon_files}
  ${_page}/sw.js)
