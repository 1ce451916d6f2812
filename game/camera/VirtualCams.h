#pragma once
// A course trigger that hands the view from one virtual camera to the next when the first ball or
// clone passes: the first camera of the pair drops to priority 0, the second rises to 1, and the
// trigger switches its collider off so that it fires only once.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "game/common/LogOnce.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class VirtualCams : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";
  /// The pair to switch: element 0 is lowered to priority 0, element 1 raised to priority 1.
  std::vector<engine::Ref<engine::VirtualCamera>> virtualCameras;

  bool BallHasPassed() const { return _ballHasPassed; }
  int CurrentCameraIndex() const { return _currentCameraIndex; }

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies: a trigger collider on the object and two cameras to switch.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  bool _ballHasPassed = false;
  int _currentCameraIndex = 0;

  engine::VirtualCamera* CameraAt(int index);
  LogOnce _missingCamera;
};

}  // namespace game
