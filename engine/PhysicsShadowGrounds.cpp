#include "engine/PhysicsShadowGrounds.h"

#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"

namespace engine {

const std::vector<ShadowGround>& PhysicsShadowGrounds::Find() {
  _found.clear();
  auto* physics = _engine.GetSystem<Physics3D>();
  if (!physics) return _found;
  for (auto& [transform, cached] : _cache) cached.seen = false;
  for (Rigidbody* body : _engine.FindAll<Rigidbody>()) {
    if (body->IsKinematic() || !body->Enabled()) continue;
    const Transform& t = body->GetTransform();
    // Down from the centre: a ray that starts inside the body's own collider does not hit it, so the
    // first hit is what the body is over (ground, ramp, another ball).
    Cached& cached = _cache[&t];
    if (!cached.valid || cached.poseVersion != t.PoseVersion() || cached.position != t.Position()) {
      cached.valid = true;
      cached.poseVersion = t.PoseVersion();
      cached.position = t.Position();
      cached.found = physics->Raycast(t.Position(), Vec3(0, -1, 0), cached.hit, kFadeHeight + t.LossyScale().y);
    }
    cached.seen = true;
    if (cached.found) _found.push_back({&t, cached.hit.point, cached.hit.normal});
  }
  // Bodies gone or stopped since are forgotten, so an address reused by a new body starts afresh.
  std::erase_if(_cache, [](const auto& entry) { return !entry.second.seen; });
  return _found;
}

}  // namespace engine
