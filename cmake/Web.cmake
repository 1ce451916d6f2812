# The web build (emscripten; scripts/build-web drives it). Two forms of the one executable:
#   MOWBALL_BUILD_WINDOW=ON   the page: WebGL2 on a canvas, assets and font packed into mowball.data,
#                             progress in IndexedDB; beside it, on the same libraries, mowball-headless.js
#   MOWBALL_BUILD_WINDOW=OFF  the headless game for Node, on the machine's own files (one .js, the
#                             .wasm inside it: Node 20 cannot fetch a .wasm beside emscripten 3.1.6's glue)
set(MOWBALL_WEB_PREFIX "" CACHE PATH "Where scripts/web/build-deps installed the web libraries")

set(web_link
    -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1)
set(node_link -sNODERAWFS=1 -sSINGLE_FILE=1 -sENVIRONMENT=node)
if(MOWBALL_BUILD_WINDOW)
  set(page ${CMAKE_SOURCE_DIR}/apps/mowball/web)
  target_sources(mowball PRIVATE ${page}/WebRun.cpp ${page}/HapticCues.cpp)
  target_include_directories(mowball PRIVATE ${CMAKE_SOURCE_DIR})
  list(APPEND web_link
       -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0 -lidbfs.js
       -sEXPORTED_RUNTIME_METHODS=[callMain,FS] -sINVOKE_RUN=0
       # SDL's audio for the web calls these from its JavaScript (a file: their names start with a $).
       -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/sdl-audio-library-funcs.json
       "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
       "SHELL:--preload-file ${MOWBALL_BIN_DIR}/assets/fonts/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
       "SHELL:--exclude-file *.blend")
  target_compile_definitions(mowball PRIVATE MOWBALL_WEB_PAGE)
  add_dependencies(mowball mowball_font)
  # Node's headless game from the page's build: only the app's own files are compiled again.
  add_executable(mowball_headless ${MOWBALL_HEADLESS_SOURCES})
  target_link_libraries(mowball_headless PRIVATE mowball_game mowball_prediction mowball_engine)
  target_link_options(mowball_headless PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
                      -sEXIT_RUNTIME=1 ${node_link})
  set_target_properties(mowball_headless PROPERTIES OUTPUT_NAME mowball-headless)
else()
  list(APPEND web_link ${node_link})
endif()
target_link_options(mowball PRIVATE ${web_link})
