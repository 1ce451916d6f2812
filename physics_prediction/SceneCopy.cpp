#include "physics_prediction/SceneCopy.h"

#include "engine/runtime/Engine.h"

namespace prediction {

engine::GameObject& CopyIntoScene(const engine::GameObject& source, engine::Scene& scene) {
  const engine::Transform& pose = source.GetTransform();
  // Made straight in `scene`: its bodies start in that scene's world and never touch another one.
  return source.GetEngine().Instantiate(source, scene, pose.Position(), pose.Rotation());
}

}  // namespace prediction
