# The engine as layers, one static library per folder of engine/. A library sees the headers of its own
# folder and of the libraries it links, and nothing else: each compiles against an include tree of its
# own (build/layers/<folder>/engine/<folder>, a link to the source folder) instead of the source root,
# so an #include that climbs to a higher layer is not found and the build stops there.
#
# Layers, lowest first (a layer may use the ones below it, never those above or beside it):
#   1. core                           maths, references, log, random numbers
#   2. input, store                   input state and sources; the key-value store
#   3. scene                          objects, components, transforms, scenes, the object model,
#                                     the component registry and field values, routines
#   4. runtime                        the engine: frame loop, time, systems, the routine scheduler
#   5. data, tween                    scene and template files (the only JSON reader); tweens
#   6. physics3d, physics2d, render,  the physics systems; cameras, renderers and render data;
#      audio                          clips, the mixer, sound sources and the listener (SDL2's audio)
#   7. ui                             the interface components and their systems
#   8. modules                        engine/EngineModules: installs every module into an engine

# mowball_engine_layer(folder [dependencies...]) makes mowball_<folder> from engine/<folder>/*.cpp.
function(mowball_engine_layer folder)
  set(name mowball_${folder})
  set(tree ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${tree}/engine)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/${folder} ${tree}/engine/${folder} SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${tree})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

mowball_engine_layer(core glm::glm)
target_compile_definitions(mowball_core PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

mowball_engine_layer(input mowball_core)
mowball_engine_layer(store mowball_core)
target_link_libraries(mowball_store PRIVATE SQLite::SQLite3)

mowball_engine_layer(scene mowball_core)

mowball_engine_layer(runtime mowball_scene mowball_input mowball_store)

mowball_engine_layer(data mowball_runtime)
target_link_libraries(mowball_data PRIVATE nlohmann_json::nlohmann_json)
# JSON stays inside engine/data: every build checks that nothing else includes it.
add_custom_target(mowball_json_confined
                  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckJsonConfined.cmake
                  COMMENT "Checking that only engine/data includes nlohmann-json" VERBATIM)
add_dependencies(mowball_data mowball_json_confined)
mowball_engine_layer(tween mowball_runtime)

mowball_engine_layer(physics3d mowball_runtime ${BULLET_LIBRARIES})
target_include_directories(mowball_physics3d SYSTEM PUBLIC ${BULLET_INCLUDE_DIRS})
mowball_engine_layer(physics2d mowball_runtime box2d::box2d)
mowball_engine_layer(render mowball_runtime)
mowball_engine_layer(audio mowball_runtime)
target_link_libraries(mowball_audio PRIVATE SDL2::SDL2)

mowball_engine_layer(ui mowball_render mowball_input mowball_runtime)

# The modules' install sits at the top of engine/ itself.
set(modules_tree ${CMAKE_BINARY_DIR}/layers/modules)
file(MAKE_DIRECTORY ${modules_tree}/engine)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/EngineModules.h ${modules_tree}/engine/EngineModules.h SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/PhysicsShadowGrounds.h ${modules_tree}/engine/PhysicsShadowGrounds.h SYMBOLIC)
add_library(mowball_modules STATIC ${CMAKE_SOURCE_DIR}/engine/EngineModules.cpp
            ${CMAKE_SOURCE_DIR}/engine/PhysicsShadowGrounds.cpp)
target_include_directories(mowball_modules PUBLIC ${modules_tree})
target_link_libraries(mowball_modules PUBLIC mowball_physics3d mowball_physics2d mowball_render mowball_audio
                      mowball_tween mowball_ui mowball_data)

# The whole engine, for the game, the tools and the tests.
add_library(mowball_engine INTERFACE)
target_link_libraries(mowball_engine INTERFACE mowball_modules)
