#include "engine/EngineModules.h"

#include "engine/data/TemplateLibrary.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  // Each module adds its system and registers its components here.
  InstallPhysics3D(engine);
  InstallPhysics2D(engine);
  engine.AddSystem(std::make_unique<TweenSystem>(engine));
  TemplateLibrary::Of(engine);
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
