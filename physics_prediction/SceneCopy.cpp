#include "physics_prediction/SceneCopy.h"

#include "engine/runtime/Engine.h"

namespace prediction {

engine::GameObject& CopyIntoScene(const engine::GameObject& source, engine::Scene& scene) {
  engine::Engine& engine = source.GetEngine();
  const engine::Transform& pose = source.GetTransform();
  // Made in the active scene, then moved: the move carries the bodies into the scene's own world.
  engine::GameObject& copy = engine.Instantiate(source, pose.Position(), pose.Rotation());
  engine.GetScenes().MoveGameObjectToScene(copy, scene);
  return copy;
}

}  // namespace prediction
