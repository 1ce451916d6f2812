#pragma once
// A billboard: after all updates of every frame its object takes the main camera's rotation, so a
// label on it reads face-on. It copies the camera's way of looking rather than turning toward the
// camera, so labels at the edge of the view stay parallel to the screen.
#include <cstdint>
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
  // The camera rotation of the last turn and this object's pose version after it: while neither has
  // changed (nothing moved the object, its parents or the camera), turning again would change nothing.
  struct Turn {
    engine::Quat camera;
    std::uint64_t poseVersion;
  };
  std::optional<Turn> _lastTurn;
};

}  // namespace game
