#include "game/camera/UILookAt.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"

namespace game {

void UILookAt::OnAfterAllUpdates() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Quat q = camera->GetTransform().Rotation();
  engine::Transform& self = GetTransform();
  self.LookAt(self.Position() + q * engine::Vec3(0, 0, 1), q * engine::Vec3(0, 1, 0));
}

void UILookAt::Register(engine::ComponentRegistry& registry) { registry.Add<UILookAt>("UILookAt"); }

}  // namespace game
