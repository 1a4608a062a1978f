# The browser build (emcmake): the same targets the desktop's find_package calls give, made from the
# libraries tools/web/libs.sh builds for WebAssembly (LH_WEB_LIBS, its prefix), and the list of desktop
# sources that have a web counterpart in a web/ folder beside them.
# Asked at every configure (quick once built), so a changed recipe or package gives its new prefix; a
# prefix given with -DLH_WEB_LIBS=... is taken as it is.
if(NOT LH_WEB_LIBS)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/libs.sh OUTPUT_VARIABLE LH_WEB_LIBS
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/web/libs.sh failed")
  endif()
endif()
message(STATUS "Web libraries: ${LH_WEB_LIBS}")

function(lh_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(files "")
  foreach(name IN LISTS ARGN)
    set(file ${LH_WEB_LIBS}/lib/lib${name}.a)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: remove ${LH_WEB_LIBS} and configure again")
    endif()
    list(APPEND files ${file})
  endforeach()
  target_link_libraries(${target} INTERFACE ${files})
  target_include_directories(${target} INTERFACE ${LH_WEB_LIBS}/include ${LH_WEB_LIBS}/include/SDL2)
endfunction()

# Static archives are searched in order: the SDL add-ons before SDL2, freetype after SDL2_ttf.
lh_web_library(lh_web_sdl2 SDL2_image SDL2_ttf freetype SDL2_mixer SDL2)
lh_web_library(lh_web_box2d box2d)
lh_web_library(lh_web_pugixml pugixml)
lh_web_library(lh_web_sqlite3 sqlite3)
set(LH_PLATFORM_LIBS lh_web_sdl2 lh_web_box2d lh_web_pugixml lh_web_sqlite3)
# The data readers catch the JSON library's exceptions: catching stays on (JavaScript-based in this
# emscripten, which its prebuilt libc++ supports).
add_compile_options(-fexceptions)
# EM_ASM's JavaScript names its arguments $0, $1; the libcurl error buffer of WebRequest.h goes unused;
# the coroutine library is still the experimental one here (engine/core/Coroutine.h).
list(APPEND LH_WARNINGS -Wno-dollar-in-identifier-extension -Wno-unused-private-field -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Desktop sources replaced by engine/<module>/web/ files of the same name, and the table of libcurl's
# functions, which the browser's transfers do without.
set(LH_WEB_REPLACES
  ${CMAKE_SOURCE_DIR}/engine/io/CurlLibrary.cpp
  ${CMAKE_SOURCE_DIR}/engine/io/SaveSync.cpp
  ${CMAKE_SOURCE_DIR}/engine/io/WebClient.cpp
  ${CMAKE_SOURCE_DIR}/engine/io/WebRequest.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/FontFinder.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/PngWriter.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/RenderSystemDisplay.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/DesktopActivityOpen.cpp
  ${CMAKE_SOURCE_DIR}/app/FrameLoop.cpp)

# The files the page preloads into its file system: the assets, the generated ones (voices, effects,
# music, the penguin's help pictures: made by the desktop build, LH_WEB_GEN_ASSETS; its recordings as Ogg
# Vorbis) and the font.
set(LH_WEB_GEN_ASSETS "" CACHE PATH "The desktop build's gen-assets folder")
set(LH_WEB_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "A font with Chinese and Latin glyphs")

# Links the game's page: little-helpers.js, .wasm and .data, and the index page beside them.
function(lh_web_app target)
  # SHELL: keeps each repeated --preload-file with its argument (link options are de-duplicated).
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${LH_WEB_FONT}@/fonts/default.ttc")
  if(LH_WEB_GEN_ASSETS)
    # The generated files with their recordings as Ogg Vorbis, brought up to date before each link.
    set(packed_gen ${CMAKE_BINARY_DIR}/gen-assets-web)
    add_custom_target(web-gen-assets COMMAND ${CMAKE_SOURCE_DIR}/tools/web/pack-audio.sh ${LH_WEB_GEN_ASSETS} ${packed_gen}
      VERBATIM)
    add_dependencies(${target} web-gen-assets)
    list(APPEND preload "SHELL:--preload-file ${packed_gen}@/gen-assets")
  endif()
  target_link_options(${target} PRIVATE ${preload} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1
    # SDL's audio (built here, not emscripten's port) calls two helpers of emscripten's own library.
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/library.js" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[lh_sdl_helpers]"
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]" "-sEXPORTED_FUNCTIONS=[_main]" -sENVIRONMENT=web)
  # The .data is packed at link time: a changed asset, generated file or the page's library relinks.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  if(LH_WEB_GEN_ASSETS)
    file(GLOB_RECURSE generated CONFIGURE_DEPENDS ${LH_WEB_GEN_ASSETS}/*)
    list(APPEND packed ${generated})
  endif()
  list(APPEND packed ${LH_WEB_FONT} ${CMAKE_SOURCE_DIR}/tools/web/library.js ${CMAKE_SOURCE_DIR}/tools/web/pack-audio.sh)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${packed}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/index.html $<TARGET_FILE_DIR:${target}>/index.html)
endfunction()

# Debian's emscripten runs its JavaScript optimiser with Node.js and Debian's node-acorn, which a
# Node.js from elsewhere does not look for in /usr/share/nodejs.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
