#include "engine/EngineModules.h"

#include "engine/runtime/Engine.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  (void)engine;
  // Each module adds its system and registers its components here.
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
