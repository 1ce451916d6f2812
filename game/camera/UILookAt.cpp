#include "game/camera/UILookAt.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"

namespace game {

void UILookAt::OnAfterAllUpdates() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Quat q = camera->GetTransform().Rotation();
  engine::Transform& self = GetTransform();
  const engine::Vec3 p = self.Position();
  const engine::Quat parent = self.Parent() ? self.Parent()->Rotation() : engine::IdentityQuat();
  if (_lastTurn && _lastTurn->camera == q && _lastTurn->position == p && _lastTurn->parent == parent &&
      _lastTurn->result == self.LocalRotation())
    return;
  self.LookAt(p + q * engine::Vec3(0, 0, 1), q * engine::Vec3(0, 1, 0));
  _lastTurn = Turn{q, p, parent, self.LocalRotation()};
}

void UILookAt::Register(engine::ComponentRegistry& registry) { registry.Add<UILookAt>("UILookAt"); }

}  // namespace game
