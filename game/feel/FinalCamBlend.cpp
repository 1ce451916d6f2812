/*
 * Hands the view to the camera below this object when the final camera event arrives; the event's
 * target is not used.
 */
#include "game/feel/FinalCamBlend.h"

#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void FinalCamBlend::OnEnable() { Subscriptions::Subscribe(*this); }
void FinalCamBlend::OnDisable() { Subscriptions::Unsubscribe(*this); }

void FinalCamBlend::FinalCam(engine::GameObject*) {
  engine::VirtualCamera* gliding = GetComponentInChildren<engine::VirtualCamera>();
  if (!gliding) return;
  // The blend time is written before the priority is raised, so the rig already holds it when the
  // leading camera changes. Without a main camera or rig only this step is skipped.
  if (engine::Camera* main = engine::Camera::Main(GetEngine()))
    if (auto* rig = main->GetComponent<engine::VirtualCameraRig>()) rig->blendTime = blendTime;
  gliding->SetPriority(priority);
}

void FinalCamBlend::Register(engine::ComponentRegistry& registry) {
  registry.Add<FinalCamBlend>("FinalCamBlend")
      .Field("priority", &FinalCamBlend::priority)
      .Field("blendTime", &FinalCamBlend::blendTime);
}

}  // namespace game
