# Fails when a file outside engine/data includes nlohmann-json: the scene-file format stays behind the
# field values of engine/scene. Run with -DSOURCE_DIR=<source root> (the build does, every time).
file(GLOB_RECURSE files ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/game/*.h
     ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/apps/*.h ${SOURCE_DIR}/apps/*.cpp ${SOURCE_DIR}/physics_prediction/*.h
     ${SOURCE_DIR}/physics_prediction/*.cpp ${SOURCE_DIR}/render_gl/*.h ${SOURCE_DIR}/render_gl/*.cpp)
set(offenders "")
foreach(file ${files})
  if(file MATCHES "/engine/data/")
    continue()
  endif()
  file(STRINGS ${file} hits REGEX "#include[ \t]*<nlohmann/")
  if(hits)
    list(APPEND offenders ${file})
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "nlohmann-json is for engine/data only; included by:\n  ${listed}")
endif()
