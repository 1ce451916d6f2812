#pragma once
// The one place the library copies an object tree into a given scene.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace prediction {

/// A full copy of `source` (components, descendants, the source's world pose) as a root object of
/// `scene`. The copy's creation and enable callbacks run inside the call, with the copy already in
/// `scene` and its bodies in that scene's physics world.
engine::GameObject& CopyIntoScene(const engine::GameObject& source, engine::Scene& scene);

}  // namespace prediction
