#pragma once
// Sits on the main camera's object. After all updates of every frame it puts the camera at the pose of
// the live virtual camera; when the live camera changes it blends from the current pose over
// `blendTime` seconds with an ease-in-out curve. Without any virtual camera the camera is left alone.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class VirtualCamera;

class VirtualCameraRig : public Component {
 public:
  /// Seconds of the eased blend on a switch (0 cuts at once).
  float blendTime = 0.5f;

  /// The enabled, active virtual camera of highest priority (most recent on a tie), or nullptr.
  static VirtualCamera* FindLive(Engine& engine);
  /// The camera the rig followed in its last step.
  VirtualCamera* LiveCamera() const { return _live.Get(); }
  bool IsBlending() const { return _blending; }

  /// Runs after the game's after-all-updates steps, so a camera moved there is followed the same frame.
  int ExecutionOrder() const override { return 10000; }
  void OnAfterAllUpdates() override;

 private:
  Ref<VirtualCamera> _live;
  bool _following = false;  // a virtual camera held the view in the last step
  bool _blending = false;
  float _blendElapsed = 0;
  Vec3 _fromPosition{0};
  Quat _fromRotation{1, 0, 0, 0};
};

}  // namespace engine
