#include "engine/EngineModules.h"

#include "engine/data/TemplateLibrary.h"
#include "engine/runtime/Engine.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  (void)engine;
  // Each module adds its system and registers its components here.
  TemplateLibrary::Of(engine);
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
