/*
 * Polls the key every frame and, on the frame it goes down, loads the object's own scene again by
 * build index; without a scene nothing happens.
 */
#include "physics_prediction/ReloadSceneOnKey.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/runtime/Engine.h"

namespace prediction {

void ReloadSceneOnKey::OnEveryFrame() {
  engine::Engine& engine = GetEngine();
  if (!engine.GetInput().GetKeyDown(key)) return;
  if (engine::Scene* scene = GetGameObject().GetScene()) engine.GetScenes().LoadScene(scene->BuildIndex());
}

void ReloadSceneOnKey::Register(engine::ComponentRegistry& registry) {
  registry.Add<ReloadSceneOnKey>("ReloadSceneOnKey").Field("key", &ReloadSceneOnKey::key);
}

}  // namespace prediction
