/*
 * Moves its own object to the pose of the winning virtual camera once per frame, either directly
 * or part-way along a timed blend. The winner is chosen afresh each frame, and a change of winner
 * restarts the blend.
 */
#include "engine/render/VirtualCameraRig.h"

#include <algorithm>

#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
// Cubic and symmetric about the middle: 0.25 gives 0.0625 and 0.75 gives 0.9375.
float EaseInOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t < 0.5f ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
}
}  // namespace

VirtualCamera* VirtualCameraRig::FindLive(Engine& engine) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : engine.FindAll<VirtualCamera>()) {
    if (!v->IsActiveAndEnabled()) continue;
    if (!best || v->Priority() > best->Priority() ||
        (v->Priority() == best->Priority() && v->ActivationStamp() > best->ActivationStamp()))
      best = v;
  }
  return best;
}

void VirtualCameraRig::OnAfterAllUpdates() {
  VirtualCamera* live = FindLive(GetEngine());
  if (!live) {
    _live.Reset();
    _blending = false;
    // Forgetting the follow state makes the next camera to appear cut in without a blend.
    _following = false;
    return;
  }
  Transform& self = GetTransform();
  if (live != _live.Get()) {
    // The first camera of a level is taken at once; later switches blend from wherever the view is.
    _blending = _following && blendTime > 0;
    _following = true;
    _blendElapsed = 0;
    // Taken from the current pose, so a switch during a blend continues from the half-blended
    // view.
    _fromPosition = self.Position();
    _fromRotation = self.Rotation();
    _live = live;
  }
  const Transform& target = live->GetTransform();
  if (_blending) {
    _blendElapsed += GetEngine().GetTime().DeltaTime();
    float u = EaseInOut(_blendElapsed / blendTime);
    self.SetPositionAndRotation(glm::mix(_fromPosition, target.Position(), u),
                                glm::slerp(_fromRotation, target.Rotation(), u));
    if (_blendElapsed >= blendTime) _blending = false;
  } else {
    self.SetPositionAndRotation(target.Position(), target.Rotation());
  }
}

}  // namespace engine
