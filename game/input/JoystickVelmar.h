#pragma once
// A floating on-screen joystick. Between touches it is hidden; a finger pressing on its screen area
// brings the base under the finger, the knob follows that finger within a circle around the base,
// and the joystick reports the knob's direction on the ground plane (screen right is world +x,
// screen up is world +z) until the finger lifts. Any component may read it through Instance.
//
// Scene layout: this component sits on an interface element that covers the area taking presses,
// with the canvas group that fades the whole joystick; the knob (pad) is a child of the base
// (joystick), since its local position is clamped against the base's width.
#include <optional>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "game/common/LogOnce.h"

namespace game {

class JoystickVelmar : public engine::Behaviour, public engine::PointerHandler {
 public:
  /// The joystick created last; set on creation, never cleared (reads empty once its scene is gone).
  static engine::Ref<JoystickVelmar> Instance;

  /// The base; its rectangle's width sets how far the knob may travel.
  engine::Ref<engine::RectTransform> joystick;
  /// The knob, a child of the base.
  engine::Ref<engine::RectTransform> pad;
  /// Its alpha shows (1) or hides (0) the whole joystick.
  engine::Ref<engine::CanvasGroup> canvasJoystick;

  /// Shows or hides the joystick without changing whether a finger holds it.
  void Show(bool isVisible);
  /// Unit length on the ground plane while the knob is off centre, else zero.
  engine::Vec3 GetMoveDirection() const { return _move; }
  /// Whether a finger holds the joystick.
  bool IsMoving() const { return _isMoving; }

  void OnPointerDrag(const engine::PointerEvent& event) override;
  void OnPointerRelease(const engine::PointerEvent& event) override;
  void OnPointerPress(const engine::PointerEvent& event) override;

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  /// The world point `depth` units in front of the main camera under a screen point; nullopt (noted
  /// once in the log) without a main camera.
  std::optional<engine::Vec3> InFrontOfCamera(engine::Vec3 screenPointWithDepth);

  engine::Vec3 _move{0};
  /// Screen x and y of the press; z is the depth in front of the camera where base and knob sit.
  engine::Vec3 _clickPos{0};
  bool _isMoving = false;
  /// The pointer holding the joystick, -1 when none.
  int _tapId = -1;
  engine::Ref<engine::Camera> _mainCamera;

  LogOnce _missingCamera;
  LogOnce _missingParts;
};

}  // namespace game
