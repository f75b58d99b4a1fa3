# The web build (Emscripten): the libraries come from tools/web-deps (SDL2, SQLite and Dear
# ImGui compiled for wasm from Debian's source packages) and the header-only ones from the
# host's Debian packages. The targets take the names the host's package look-ups give, so the
# rest of CMakeLists.txt is the same for both builds. Emscripten's ports are never used.
set(TT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "SDL2, SQLite and Dear ImGui for wasm (made by tools/web-deps)")
if(NOT EXISTS "${TT_WEB_DEPS}/.done")
  message(FATAL_ERROR "No wasm libraries in ${TT_WEB_DEPS}: run tools/web-deps first (make web does)")
endif()

# Debian's header-only packages (GLM, nlohmann-json, stb), seen through a folder of links so
# the host's C library headers stay out of the wasm build.
set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_host_headers})
foreach(h glm nlohmann stb)
  if(NOT EXISTS /usr/include/${h})
    message(FATAL_ERROR "/usr/include/${h} is missing: run tools/bootstrap")
  endif()
  file(CREATE_LINK /usr/include/${h} ${_host_headers}/${h} SYMBOLIC)
endforeach()

# The web build has no threads (see README, "Play in a browser"): the writers and the sandbox
# workers run inline on the main thread.
add_compile_definitions(TT_INLINE_WORKERS)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Our stand-ins for what this toolchain lacks: <coroutine> and epoxy.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE ${TT_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${TT_WEB_DEPS}/lib/libsqlite3.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_host_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_host_headers})
if(TUMMYTREK_FRONTEND)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
  target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${TT_WEB_DEPS}/include/SDL2)
  target_link_libraries(PkgConfig::SDL2 INTERFACE ${TT_WEB_DEPS}/lib/libSDL2.a)
  add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
  add_library(PkgConfig::IMGUI INTERFACE IMPORTED)
  target_include_directories(PkgConfig::IMGUI SYSTEM INTERFACE ${TT_WEB_DEPS}/include/imgui ${_host_headers}/stb)
  target_link_libraries(PkgConfig::IMGUI INTERFACE ${TT_WEB_DEPS}/lib/libimgui.a)
  set(IMGUI_INCLUDE_DIRS ${TT_WEB_DEPS}/include/imgui)
  set(TT_IMGUI_OPENGL3_SOURCE ${TT_WEB_DEPS}/include/imgui/backends/imgui_impl_opengl3.cpp CACHE FILEPATH "")
  set(TT_IMGUI_BACKENDS_INCLUDE ${TT_WEB_DEPS}/include/imgui/backends CACHE PATH "")
  add_compile_definitions(TT_WEB_PAGE)
  set(TT_DATA_DIR_IN_BUILD "/data")
endif()

# Link options for the game: the page (index.html + .js + .wasm + .data) or, without the
# front end, a program for Node.js with the host's files (the headless driver and the tests).
function(tt_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sUSE_SDL=0 -sTOTAL_STACK=1048576
    -sEXIT_RUNTIME=0)
  if(TUMMYTREK_FRONTEND)
    set(_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
    target_link_options(${target} PRIVATE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
      -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
      # SDL's audio needs these two (the list is in a file: CMake would mangle the dollars).
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/audio_funcs.json"
      "-sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency"
      "-sEXPORTED_FUNCTIONS=_main,_tt_dump_scene,_tt_dump_prefs,_tt_run_script,_tt_context_restored,_tt_lifecycle,_tt_frame_times,_malloc,_free"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data" "SHELL:--preload-file ${_font}@${_font}"
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js)
  else()
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node_pre.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node_pre.js)
  endif()
endfunction()

# Emscripten's JavaScript optimiser needs Debian's acorn (node-acorn); a Node.js from outside
# Debian's archive does not look in /usr/share/nodejs by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
