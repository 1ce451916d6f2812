/*
 * Adds a fading offset to the main camera after the frame's updates. Fence events start a shake,
 * and the late update removes the offset it wrote last before adding a new one, so shakes do not
 * push the camera away from its path.
 */
#include "game/feel/CameraShake.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void CameraShake::OnEnable() { Subscriptions::Subscribe(*this); }
void CameraShake::OnDisable() { Subscriptions::Unsubscribe(*this); }

void CameraShake::FenceBurst() { Shake(fenceAmplitude, fenceDuration); }
void CameraShake::FinalFenceBurst() { Shake(finalAmplitude, finalDuration); }

void CameraShake::Shake(float amplitude, float duration) {
  // A weaker shake cannot cut short a stronger one, which is judged by what is left of it now.
  // Refusing zero durations also protects the division below.
  if (duration <= 0 || amplitude < CurrentAmplitude()) return;
  _amplitude = amplitude;
  _duration = duration;
  _elapsed = 0;
}

float CameraShake::CurrentAmplitude() const {
  if (_elapsed >= _duration) return 0;
  const float left = 1 - _elapsed / _duration;
  // The square makes the shake die away quickly: halfway through, an amplitude of 0.4 is down to
  // 0.1.
  return _amplitude * left * left;
}

void CameraShake::OnAfterAllUpdates() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  engine::Transform& t = camera->GetTransform();
  // Untouched since our last write: take our offset back off before adding this frame's.
  engine::Vec3 base = t.Position();
  // If the position differs from the last write, other code has moved the camera and nothing is
  // subtracted.
  if (_wrote && base == _shakenPosition) base -= _offset;
  const float a = CurrentAmplitude();
  // After the shake ends, one more pass writes the camera back without an offset; then it is left
  // alone.
  if (a <= 0 && !_wrote) return;
  const float phase = 2 * 3.14159265f * frequency * _elapsed;
  _offset = a > 0 ? a * (std::sin(phase) * t.Right() + std::sin(1.3f * phase + 1.0f) * t.Up()) : engine::Vec3(0);
  _elapsed += GetEngine().GetTime().DeltaTime();
  _shakenPosition = base + _offset;
  t.SetPosition(_shakenPosition);
  _wrote = a > 0;
}

void CameraShake::Register(engine::ComponentRegistry& registry) {
  registry.Add<CameraShake>("CameraShake")
      .Field("fenceAmplitude", &CameraShake::fenceAmplitude)
      .Field("fenceDuration", &CameraShake::fenceDuration)
      .Field("finalAmplitude", &CameraShake::finalAmplitude)
      .Field("finalDuration", &CameraShake::finalDuration)
      .Field("frequency", &CameraShake::frequency);
}

}  // namespace game
