#include "engine/EngineModules.h"

#include "engine/data/TemplateLibrary.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/render/RenderDataSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/InterfaceModule.h"
#include "engine/ui/InterfaceSystem.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  // Each module adds its system and registers its components here.
  InstallPhysics3D(engine);
  InstallPhysics2D(engine);
  engine.AddSystem(std::make_unique<TweenSystem>(engine));
  RegisterRender(engine.GetRegistry());
  RegisterInterface(engine.GetRegistry());
  engine.AddSystem(std::make_unique<InterfaceSystem>(engine));
  engine.AddSystem(std::make_unique<RenderDataSystem>(engine));
  TemplateLibrary::Of(engine);
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
