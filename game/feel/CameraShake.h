#pragma once
// Shakes the main camera for a moment at every fence burst, harder at the final fence. The shake is
// an offset in the camera's own right and up axes that dies away; it is added after the camera rig has
// placed the camera, and taken back off next frame unless something else placed the camera since.
#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class CameraShake : public engine::Behaviour {
 public:
  /// Peak offset (units) and length (seconds) of the shake at a fence burst.
  float fenceAmplitude = 0.12f;
  float fenceDuration = 0.3f;
  /// The same at the final fence.
  float finalAmplitude = 0.35f;
  float finalDuration = 0.6f;
  /// Swings per second.
  float frequency = 24;

  /// Starts a shake unless a stronger one is still running.
  void Shake(float amplitude, float duration);
  /// The peak offset of the running shake at this moment (0 when still).
  float CurrentAmplitude() const;
  /// The offset added to the camera in the last frame.
  engine::Vec3 Offset() const { return _offset; }

  /// After the camera rig, so the offset rides on the pose it set.
  int ExecutionOrder() const override { return 10001; }
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void FenceBurst();
  void FinalFenceBurst();

  float _amplitude = 0;
  float _duration = 0;
  float _elapsed = 0;
  engine::Vec3 _offset{0};
  engine::Vec3 _shakenPosition{0};
  bool _wrote = false;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnFenceBreak, &CameraShake::FenceBurst>,
                                          Handle<EventsManager::OnFinalFenceBreak, &CameraShake::FinalFenceBurst>>;
};

}  // namespace game
