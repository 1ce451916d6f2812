/*
 * Gives the object the main camera's rotation through LookAt and remembers what that turn depended
 * on, so that a frame in which nothing moved can put the component to rest.
 */
#include "game/camera/UILookAt.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MainCameraCache.h"

namespace game {

void UILookAt::OnCreate() { _cameras = engine::MainCameraCache::Of(GetEngine()); }

void UILookAt::OnAfterAllUpdates() {
  engine::Camera* camera = _cameras ? _cameras->Main() : engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Quat q = camera->GetTransform().Rotation();
  engine::Transform& self = GetTransform();
  if (_lastTurn && _lastTurn->camera == q && _lastTurn->poseVersion == self.PoseVersion()) {
    // Nothing moved since the last turn: nothing to do until the label, the camera or the main camera
    // changes.
    if (_cameras) {
      // Rests only with the cache at hand: without it, nothing here would wake the label when
      // another camera becomes the main one.
      const engine::RestTicket ticket = Rest();
      self.WakeOnPoseChange(ticket);
      camera->GetTransform().WakeOnPoseChange(ticket);
      _cameras->WakeOnChange(ticket);
    }
    return;
  }
  const engine::Transform* parent = self.Parent();
  const engine::Quat parentRotation = parent ? parent->Rotation() : engine::IdentityQuat();
  if (!_lastTurn || _lastTurn->camera != q || _lastTurn->parent != parentRotation || _lastTurn->local != self.LocalRotation())
    self.LookAt(self.Position() + q * engine::Vec3(0, 0, 1), q * engine::Vec3(0, 1, 0));
  // The pose version is read after LookAt, so the turn's own write does not count as a move next
  // frame.
  _lastTurn = Turn{q, parentRotation, self.LocalRotation(), self.PoseVersion()};
}

void UILookAt::Register(engine::ComponentRegistry& registry) { registry.Add<UILookAt>("UILookAt"); }

}  // namespace game
