#pragma once
// A pose the main camera can take: the rig on the main camera (VirtualCameraRig) shows the enabled,
// active virtual camera of highest priority; on a tie, the one most recently raised or enabled.
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class VirtualCamera : public Behaviour {
 public:
  /// Editor-set starting priority; at run time prefer SetPriority, which takes part in tie-breaking.
  int priority = 10;

  int Priority() const { return priority; }
  /// Sets the priority; raising it makes this camera the most recent one for ties.
  void SetPriority(int value);
  /// Grows with every raise or enable, across all virtual cameras: larger is more recent.
  std::uint64_t ActivationStamp() const { return _activationStamp; }

  void OnEnable() override;

 private:
  void Touch();
  std::uint64_t _activationStamp = 0;
};

}  // namespace engine
