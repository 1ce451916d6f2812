#include "engine/EngineModules.h"

#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  // Each module adds its system and registers its components here.
  engine.AddSystem(std::make_unique<TweenSystem>(engine));
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
