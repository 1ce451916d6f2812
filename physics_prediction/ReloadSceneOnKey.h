#pragma once
// Reloads the scene this object belongs to when a key goes down. The load replaces every loaded scene,
// the private prediction scenes included, which resets the prediction library.
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
}

namespace prediction {

class ReloadSceneOnKey final : public engine::Behaviour {
 public:
  /// Editor-set (default R).
  engine::KeyCode key = engine::KeyCode::R;

  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace prediction
