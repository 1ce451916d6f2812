/*
 * A press claims the joystick for one pointer by storing its id in _tapId, moves the base under it
 * and fades the group in. Drag events then place the knob in world space, clamp it in the base's
 * local space and derive _move from the clamped position. The release of the claiming pointer
 * recentres the knob, clears the state and hides the group. Other components read only the
 * resulting direction and held flag.
 */
#include "game/input/JoystickVelmar.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {
// Base and knob sit this far in front of the camera, nearer than the canvas plane.
constexpr float kDepthInFrontOfCamera = 5;
// The knob travels up to this share of the base's width from the base's centre.
constexpr float kTravelPerBaseWidth = 0.75f;
}  // namespace

engine::Ref<JoystickVelmar> JoystickVelmar::Instance;

void JoystickVelmar::OnCreate() { Instance = this; }

void JoystickVelmar::OnFirstFrame() { _mainCamera = engine::Camera::Main(GetEngine()); }

void JoystickVelmar::Show(bool isVisible) {
  // Only the alpha changes; the objects stay active.
  if (engine::CanvasGroup* group = canvasJoystick.Get()) group->alpha = isVisible ? 1.0f : 0.0f;
}

std::optional<engine::Vec3> JoystickVelmar::InFrontOfCamera(engine::Vec3 screenPointWithDepth) {
  engine::Camera* camera = _mainCamera.Get();
  if (!camera) {
    _missingCamera.Warn(*this, "joystick has no main camera to place its base and knob with");
    return std::nullopt;
  }
  // The z of the argument is the distance from the camera, not a screen coordinate.
  return camera->ScreenToWorldPoint(screenPointWithDepth);
}

void JoystickVelmar::OnPointerPress(const engine::PointerEvent& event) {
  // While one finger holds the joystick, presses by others are ignored, so the base does not jump
  // to them.
  if (_tapId != -1) return;
  _tapId = event.pointerId;
  _clickPos = engine::Vec3(event.position.x, event.position.y, kDepthInFrontOfCamera);
  // Without a camera the base stays where it was, but the press still counts as holding the
  // joystick.
  if (auto at = InFrontOfCamera(_clickPos); at && joystick) joystick->GetTransform().SetPosition(*at);
  _isMoving = true;
  Show(true);
}

void JoystickVelmar::OnPointerDrag(const engine::PointerEvent& event) {
  engine::RectTransform* base = joystick.Get();
  engine::RectTransform* knob = pad.Get();
  if (!base || !knob) {
    _missingParts.Warn(*this, "joystick is missing its base or its knob; not following the finger");
    return;
  }
  auto at = InFrontOfCamera(engine::Vec3(event.position.x, event.position.y, kDepthInFrontOfCamera));
  if (!at) return;
  engine::Transform& t = knob->GetTransform();
  t.SetPosition(*at);

  // Setting the world position first lets the transform convert it, so the offset read here is
  // relative to the base's own space.
  engine::Vec2 offset(t.LocalPosition());
  // A negative width is held at zero, since squaring a negative reach would hide its sign and the
  // scaling below would flip the knob to the opposite side.
  const float reach = std::max(0.0f, kTravelPerBaseWidth * base->GetRect().width);
  // With a base width of 200 the reach is 150, so an offset of (300, 400), length 500, becomes
  // (90, 120). The strict comparison also keeps a zero offset from being divided by its zero
  // length.
  if (glm::dot(offset, offset) > reach * reach) offset = offset / glm::length(offset) * reach;
  t.SetLocalPosition(engine::Vec3(offset, 0));

  const engine::Vec3 local = t.LocalPosition();
  // Local y becomes world z: (90, 120) gives (0.6, 0, 0.8). Normalizing drops how far the knob is
  // pushed, so readers get a direction without a strength.
  _move = engine::Normalized(engine::Vec3(local.x, 0, local.y));
}

void JoystickVelmar::OnPointerRelease(const engine::PointerEvent& event) {
  // Lifting a finger that does not hold the joystick must not end the hold.
  if (event.pointerId != _tapId) return;
  _tapId = -1;
  if (engine::RectTransform* knob = pad.Get()) knob->GetTransform().SetLocalPosition(engine::Vec3(0));
  _move = engine::Vec3(0);
  _isMoving = false;
  Show(false);
}

void JoystickVelmar::Register(engine::ComponentRegistry& registry) {
  registry.Add<JoystickVelmar>("JoystickVelmar")
      .Check(&JoystickVelmar::CheckSceneData)
      .Field("joystick", &JoystickVelmar::joystick, engine::FieldFlags::Required)
      .Field("pad", &JoystickVelmar::pad, engine::FieldFlags::Required)
      .Field("canvasJoystick", &JoystickVelmar::canvasJoystick, engine::FieldFlags::Required);
}

void JoystickVelmar::CheckSceneData(engine::SceneDataCheck& check) const {
  if (!GetGameObject().GetComponent<engine::RectTransform>())
    check.Problem("needs a RectTransform on its own object: that rectangle is the area that takes presses");
  // Compared only when both references are set, since either may be empty here.
  if (joystick && pad && pad->GetTransform().Parent() != &joystick->GetTransform())
    check.Problem("the knob (pad) must be a child of the base (joystick)");
  if (check.InScene() && !check.SceneHas("EventSystem"))
    check.SceneProblem("the scene has no EventSystem: nothing sends the joystick its presses");
  if (check.InScene() && !check.SceneHasTag("MainCamera"))
    check.SceneProblem("the scene has no object tagged MainCamera");
}

}  // namespace game
