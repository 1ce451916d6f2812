// The scene loader with its templates: the input is a scene file, optionally followed by a line
// "--- template" and a template file, which the scene reaches as "templates/fuzzed.json" beside the
// shipped templates and sounds. The scene is checked, then loaded as the game loads a level and run
// a few frames.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CopyShippedAssets("templates");
  fuzz::CopyShippedAssets("sounds");
  const std::string root = fuzz::ScratchDir() + "/assets";
  const std::string scenePath = root + "/scenes/fuzzed.json";
  const std::string templatePath = root + "/templates/fuzzed.json";
  const auto parts = fuzz::SplitAtLine(fuzz::AsText(data, size), "--- template");
  fuzz::WriteFile(scenePath, parts[0]);
  fuzz::WriteFile(templatePath, parts.size() > 1 ? parts[1] : std::string_view("{}"));

  auto engine = fuzz::GameEngine();
  if (!engine::CheckSceneFile(*engine, scenePath, root).empty()) return 0;
  try {
    engine->GetScenes().SetBuildList({engine::SceneFileEntry(scenePath, root)});
    engine->Start();  // start-up hooks, then build index 0, as the game starts
  } catch (const engine::SceneLoadException&) {
    __builtin_trap();  // the check passed: the load must too
  }
  for (int frame = 0; frame < 3; ++frame) engine->Step(1.0f / 60);
  return 0;
}
