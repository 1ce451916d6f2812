#pragma once
// The ground under every moving body, for the blob shadows the renderer draws (engine/render's
// ShadowGrounds), found with physics rays.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics3d/Collision.h"
#include "engine/render/ShadowGrounds.h"

namespace engine {

class Engine;

class PhysicsShadowGrounds final : public ShadowGrounds {
 public:
  explicit PhysicsShadowGrounds(Engine& engine) : _engine(engine) {}
  const std::vector<ShadowGround>& Find() override;

 private:
  // A body that has not moved since the last frame keeps the hit it had, so resting crowds cost no rays.
  struct Cached {
    bool valid = false, found = false, seen = false;
    std::uint64_t poseVersion = 0;
    Vec3 position{0};
    RaycastHit hit;
  };
  Engine& _engine;
  std::unordered_map<const Transform*, Cached> _cache;
  std::vector<ShadowGround> _found;
};

}  // namespace engine
