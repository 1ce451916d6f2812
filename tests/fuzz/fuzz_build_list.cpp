// The build list: the input is a build.json beside the shipped scenes and templates. A list that loads
// has its boot scene loaded and run a few frames.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CopyShippedAssets("scenes");
  fuzz::CopyShippedAssets("templates");
  fuzz::CopyShippedAssets("sounds");
  const std::string path = fuzz::ScratchDir() + "/assets/build.json";
  fuzz::WriteFile(path, fuzz::AsText(data, size));

  auto engine = fuzz::GameEngine();
  try {
    engine->GetScenes().SetBuildList(engine::LoadBuildList(path));
    engine->Start();  // start-up hooks, then build index 0, as the game starts
  } catch (const engine::SceneLoadException&) {
    return 0;
  }
  for (int frame = 0; frame < 3; ++frame) engine->Step(1.0f / 60);
  return 0;
}
