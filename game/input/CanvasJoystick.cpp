/*
 * On the first frame, hands the main camera to the canvas and sets its plane 10 units away, behind
 * the joystick's base and knob.
 */
#include "game/input/CanvasJoystick.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"

namespace game {

void CanvasJoystick::OnFirstFrame() {
  engine::Canvas* c = canvas.Get();
  if (!c) return;
  c->worldCamera = engine::Camera::Main(GetEngine());
  c->planeDistance = 10;
}

void CanvasJoystick::Register(engine::ComponentRegistry& registry) {
  registry.Add<CanvasJoystick>("CanvasJoystick").Field("canvas", &CanvasJoystick::canvas, engine::FieldFlags::Required);
}

}  // namespace game
