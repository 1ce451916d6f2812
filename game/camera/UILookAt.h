#pragma once
// A billboard: after all updates of every frame its object takes the main camera's rotation, so a
// label on it reads face-on. It copies the camera's way of looking rather than turning toward the
// camera, so labels at the edge of the view stay parallel to the screen.
#include <cstdint>
#include <optional>

#include "engine/runtime/Engine.h"

namespace engine {
class MainCameraCache;
}

namespace game {

class UILookAt : public engine::Behaviour {
 public:
  /// After the camera rig has placed the camera for this frame.
  int ExecutionOrder() const override { return 15000; }
  void OnCreate() override;
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  // What the last turn depended on: the camera's rotation (the turn's result equals it), the parent's
  // world rotation (which turns it into the local rotation written) and the local rotation written.
  // While all three are as they were, turning again would change nothing: moving the object or its
  // parents without turning them does not matter. The pose version after the turn answers first
  // while nothing moved at all.
  struct Turn {
    engine::Quat camera;
    engine::Quat parent;
    engine::Quat local;
    std::uint64_t poseVersion;
  };
  std::optional<Turn> _lastTurn;
  engine::MainCameraCache* _cameras = nullptr;  // the main camera found once per frame for every billboard
};

}  // namespace game
