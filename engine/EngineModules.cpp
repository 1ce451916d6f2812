#include "engine/EngineModules.h"

#include "engine/PhysicsShadowGrounds.h"
#include "engine/audio/AudioModule.h"
#include "engine/data/SceneFilesModule.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics3d/Physics3DModule.h"
#include "engine/render/RenderModule.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/InterfaceModule.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
  // Each module adds its system and registers its components; systems run in this order.
  InstallPhysics3D(engine);
  InstallPhysics2D(engine);
  InstallTween(engine);
  InstallInterface(engine);
  InstallRender(engine);
  InstallAudio(engine);
  InstallSceneFiles(engine);
  // What the renderer needs of physics: the ground under each shadow (asked only when drawing).
  engine.AddSystem<ShadowGrounds>(std::make_unique<PhysicsShadowGrounds>(engine));
}

std::unique_ptr<Engine> CreateEngine() {
  auto engine = std::make_unique<Engine>();
  InstallEngineModules(*engine);
  return engine;
}

}  // namespace engine
