#pragma once
// A billboard: after all updates of every frame its object takes the main camera's rotation, so a
// label on it reads face-on. It copies the camera's way of looking rather than turning toward the
// camera, so labels at the edge of the view stay parallel to the screen.
#include <optional>

#include "engine/runtime/Engine.h"

namespace game {

class UILookAt : public engine::Behaviour {
 public:
  /// After the camera rig has placed the camera for this frame.
  int ExecutionOrder() const override { return 15000; }
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  // What the last turn started from and left: while the camera's rotation, this object's place, its
  // parent's rotation and its own rotation are all as they were, turning again would change nothing.
  struct Turn {
    engine::Quat camera;
    engine::Vec3 position;
    engine::Quat parent;
    engine::Quat result;
  };
  std::optional<Turn> _lastTurn;
};

}  // namespace game
