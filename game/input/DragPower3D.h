#pragma once
// Turns a ball into a pull-back launcher: press on the ball, drag across the ground away from it and
// let go; the ball is kicked the opposite way with a power that grows with the pull up to a cap.
// While the press is held a two-point line runs from where the ball was pressed to the pulled-back
// aim point, its end shading from StartColor toward EndColor as the pull nears the cap. Optionally
// the main camera is kept at a fixed offset from the ball.
//
// The ball's object also carries a LineRenderer (world space, two points) and a Rigidbody. The press
// frame only starts the pull; every later frame the press is held runs one pull step, and the frame
// it is lifted launches. A step's measure, cap and power use the aim point the previous step's
// ground ray found, its direction the one found in this step: the line's end and the power trail
// the aim by one step.
#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/physics3d/Collision.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"

namespace game {

class DragPower3D : public engine::Behaviour {
 private:
  /// Distance from the ball to the aim point, as measured at the last pull step.
  float currentDistance = 0;
  /// The pull that counts: currentDistance capped at maxDistance.
  float goodSpace = 0;
  float shootPower = 0;
  /// Unit vector from the ball to the aim point, or zero.
  engine::Vec3 shootDirection{0};
  engine::Ref<engine::LineRenderer> line;
  engine::Ref<engine::Transform> MainCam;
  /// The last ground ray's result.
  engine::RaycastHit hitInfo;
  /// The aim point: where the pointer's ray meets the ground, at the ball's height.
  engine::Vec3 currentMousePosition{0};
  /// The line's end point.
  engine::Vec3 temp{0};

 public:
  // Editor-set, grouped under the headings the editor shows.
  // --- The Layer/layers the floors are on ---
  engine::LayerMask groundLayers;
  // --- Max pull distance ---
  /// Expected to be above 0.
  float maxDistance = 3;
  // --- Power ---
  /// Power per unit of pull distance.
  float power = 0;
  // --- Line colours ---
  /// The line's colour at the ball, and at its end with no pull.
  engine::Color StartColor;
  /// The colour the line's end shades to at full pull.
  engine::Color EndColor;
  // --- Custom camera offset ---
  engine::Vec3 CamOffset{0, 7, -15};
  // --- Should the camera follow the ball? ---
  bool CameraFollowBall = false;
  // --- Camera follow speed ---
  /// Not used: the camera follows without smoothing.
  float smoothSpeed = 10;

  void OnCreate() override;
  /// Starts, steps and ends the pull from the primary pointer's state this frame.
  void OnEveryFrame() override;
  /// Camera follow and the line end's colour, every frame.
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  /// Whether the primary pointer's ray from the main camera first meets one of the ball's colliders.
  bool PointerIsOnBall() const;
  void BeginPull();
  void StepPull();
  void Launch();
  engine::Transform* CameraTransform();

  bool _pulling = false;
};

}  // namespace game
