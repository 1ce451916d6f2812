/*
 * Switches the view once, when a tagged ball enters the trigger: the current camera loses its
 * priority, the index moves on and the next camera gains it. A camera that cannot be found is
 * logged and its half of the switch left out.
 */
#include "game/camera/VirtualCams.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/VirtualCamera.h"
#include "game/common/EventTrace.h"
#include "game/common/SceneChecks.h"

namespace game {

void VirtualCams::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  // The flag, not the disabled collider, guarantees a single switch: a further enter event, or an
  // object without a collider to disable, cannot move the index again.
  if (_ballHasPassed) return;
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  _ballHasPassed = true;
  engine::VirtualCamera* from = CameraAt(_currentCameraIndex);
  if (from) from->SetPriority(0);
  // The index goes from 0 to 1, so `from` is element 0 and `to` is element 1; later elements are
  // not reached.
  ++_currentCameraIndex;
  engine::VirtualCamera* to = CameraAt(_currentCameraIndex);
  if (to) to->SetPriority(1);
  if (auto* trace = GetEngine().GetSystem<EventTrace>())
    trace->Write(GetEngine().GetTime().FrameCount(), "camera",
                 (from ? from->GetGameObject().Name() : "none") + " -> " + (to ? to->GetGameObject().Name() : "none"));
}

// Returns nullptr for an index outside the list and for an empty reference. Both look-ups share
// one LogOnce, so with an empty list index 0 is logged and index 1 passes silently.
engine::VirtualCamera* VirtualCams::CameraAt(int index) {
  engine::VirtualCamera* camera =
      index >= 0 && index < int(virtualCameras.size()) ? virtualCameras[std::size_t(index)].Get() : nullptr;
  if (!camera)
    _missingCamera.Warn(*this, "virtualCameras has no camera at index " + std::to_string(index) + "; the view does not switch to it");
  return camera;
}

void VirtualCams::Register(engine::ComponentRegistry& registry) {
  registry.Add<VirtualCams>("VirtualCams")
      .Check(&VirtualCams::CheckSceneData)
      .Field("ballTagName", &VirtualCams::ballTagName)
      .Field("clonedBallTagName", &VirtualCams::clonedBallTagName)
      .Field("virtualCameras", &VirtualCams::virtualCameras, engine::FieldFlags::Required);
}

void VirtualCams::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  if (virtualCameras.size() < 2) check.Problem("virtualCameras needs two cameras: the one to leave and the one to switch to");
}

}  // namespace game
