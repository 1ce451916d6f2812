/*
 * OnEveryFrame turns the primary button into a press, step and launch sequence, with _pulling
 * marking whether a pull is in progress. StepPull leaves its results in shootPower and
 * shootDirection, and Launch spends them as one impulse on the Rigidbody. Camera follow and line
 * colour wait for OnAfterAllUpdates, so they use the position and pull distance this frame's
 * updates produced. Line and camera may be absent: each use checks for them first.
 */
#include "game/input/DragPower3D.h"

#include <cmath>
#include <limits>

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/common/SceneChecks.h"

namespace game {

void DragPower3D::OnCreate() {
  line = GetGameObject().GetComponent<engine::LineRenderer>();
  if (engine::GameObject* camera = GetEngine().FindWithTag("MainCamera")) MainCam = &camera->GetTransform();
}

// Returns the cached camera transform, searching by tag only while the cache is empty. May still
// return null, so the caller must check.
engine::Transform* DragPower3D::CameraTransform() {
  // The camera object may become active after the ball when a scene loads; look again then.
  if (!MainCam)
    if (engine::GameObject* camera = GetEngine().FindWithTag("MainCamera")) MainCam = &camera->GetTransform();
  return MainCam.Get();
}

bool DragPower3D::PointerIsOnBall() const {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return false;
  engine::RaycastHit hit;
  const engine::Ray ray = camera->ScreenPointToRay(GetEngine().GetInput().MousePosition());
  // The ray takes no layer filter here, so an object in front of the ball blocks the press.
  if (!engine::GetPhysics3D(GetEngine()).Raycast(ray, hit) || !hit.collider) return false;
  const engine::Rigidbody* body = GetGameObject().GetComponent<engine::Rigidbody>();
  // A collider on a child object counts too, as long as it is attached to the ball's own
  // Rigidbody.
  return &hit.collider->GetGameObject() == &GetGameObject() || (body && hit.collider->AttachedRigidbody() == body);
}

void DragPower3D::OnEveryFrame() {
  const engine::Input& input = GetEngine().GetInput();
  const bool held = input.GetMouseButton(0);
  // A pull ends when its press is lifted, before a new press in the same frame may start another.
  if (_pulling && (input.GetMouseButtonUp(0) || !held)) Launch();
  if (input.GetMouseButtonDown(0) && !_pulling && PointerIsOnBall()) {
    BeginPull();
    if (!held) Launch();  // pressed and lifted within one frame
    // Leaving here keeps the press frame from also running a pull step.
    return;
  }
  if (_pulling) StepPull();
}

void DragPower3D::BeginPull() {
  _pulling = true;
  engine::LineRenderer* l = line.Get();
  if (!l) return;
  // StepPull writes point 1, so the line needs at least two points before the pull begins.
  if (l->PositionCount() < 2) l->SetPositionCount(2);
  l->SetEnabled(true);
  // Point 0 is set only here, so the line's start stays at the press position even if the ball
  // moves during the pull.
  l->SetPosition(0, GetTransform().Position());
}

void DragPower3D::StepPull() {
  const engine::Vec3 ball = GetTransform().Position();
  engine::LineRenderer* l = line.Get();

  // For example, with maxDistance 3 and power 2, an aim point 2 units away gives goodSpace 2 and
  // shootPower 4, while one 5 units away is capped to goodSpace 3 and shootPower 6.
  currentDistance = engine::Length(currentMousePosition - ball);
  if (currentDistance <= maxDistance) {
    goodSpace = currentDistance;
    temp = currentMousePosition;
    if (l) l->startColor = StartColor;
  } else {
    goodSpace = maxDistance;
    temp = engine::Vec3(currentMousePosition.x, currentMousePosition.y, temp.z);
  }
  shootPower = std::abs(goodSpace) * power;

  if (engine::Camera* camera = engine::Camera::Main(GetEngine())) {
    const engine::Ray ray = camera->ScreenPointToRay(GetEngine().GetInput().MousePosition());
    // Only groundLayers are tested, so the ball itself does not catch the ray unless its layer is
    // among them. On a miss the previous aim point is kept.
    if (engine::GetPhysics3D(GetEngine()).Raycast(ray, hitInfo, std::numeric_limits<float>::infinity(), groundLayers))
      currentMousePosition = engine::Vec3(hitInfo.point.x, ball.y, hitInfo.point.z);
  }
  // A fresh aim point shares the ball's height, so the direction is horizontal and the launch adds
  // no lift.
  shootDirection = engine::Normalized(currentMousePosition - ball);

  if (l) l->SetPosition(1, temp);
}

void DragPower3D::Launch() {
  _pulling = false;
  // The minus sign sends the ball away from the pull: direction (1, 0, 0) with shootPower 6 gives
  // an impulse of (-6, 0, 0). Being an impulse, it changes the speed by 6 divided by the body's
  // mass, whatever the frame time.
  if (engine::Rigidbody* body = GetGameObject().GetComponent<engine::Rigidbody>())
    body->AddForce(-shootDirection * shootPower, engine::ForceMode::Impulse);
  if (engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
}

void DragPower3D::OnAfterAllUpdates() {
  if (CameraFollowBall)
    if (engine::Transform* camera = CameraTransform()) camera->SetPosition(GetTransform().Position() + CamOffset);
  if (engine::LineRenderer* l = line.Get()) {
    // A pull of 1.5 with maxDistance 3 gives t = 0.5, halfway between the colours. The other
    // branch avoids dividing by zero when maxDistance is not positive.
    const float t = maxDistance > 0 ? currentDistance / maxDistance : (currentDistance > 0 ? 1.0f : 0.0f);
    l->endColor = engine::Lerp(StartColor, EndColor, t);
  }
}

void DragPower3D::Register(engine::ComponentRegistry& registry) {
  registry.Add<DragPower3D>("DragPower3D")
      .Check(&DragPower3D::CheckSceneData)
      .Field("groundLayers", &DragPower3D::groundLayers)
      .Field("maxDistance", &DragPower3D::maxDistance)
      .Field("power", &DragPower3D::power)
      .Field("StartColor", &DragPower3D::StartColor)
      .Field("EndColor", &DragPower3D::EndColor)
      .Field("CamOffset", &DragPower3D::CamOffset)
      .Field("CameraFollowBall", &DragPower3D::CameraFollowBall)
      .Field("smoothSpeed", &DragPower3D::smoothSpeed);
}

void DragPower3D::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsBody(*this, check);
  if (!GetGameObject().GetComponent<engine::Collider>()) check.Problem("needs a collider on its own object to be pressed on");
  const engine::LineRenderer* l = GetGameObject().GetComponent<engine::LineRenderer>();
  if (!l) check.Problem("needs a LineRenderer on its own object to show the pull");
  else if (!l->useWorldSpace) check.Problem("its LineRenderer must use world space (useWorldSpace: true): the pull is drawn in world points");
  // Written as a negated comparison so that NaN is reported as well as zero and negative values.
  if (!(maxDistance > 0)) check.Problem("maxDistance must be above 0, got " + std::to_string(maxDistance));
  if (groundLayers.value == 0) check.Problem("groundLayers is empty: the pull would never find the ground");
  if (check.InScene() && !check.SceneHasTag("MainCamera")) check.SceneProblem("the scene has no object tagged MainCamera");
}

}  // namespace game
