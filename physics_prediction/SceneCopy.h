#pragma once
// The one place the library copies an object tree into a given scene.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace prediction {

/// A full copy of `source` (components, descendants, the source's world pose) as a root object of
/// `scene`. The copy's creation callbacks run inside the call.
engine::GameObject& CopyIntoScene(const engine::GameObject& source, engine::Scene& scene);

}  // namespace prediction
