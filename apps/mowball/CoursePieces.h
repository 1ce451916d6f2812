#pragma once
// The pieces of a loaded course a designer places, found by what they do: walls, fences (with their
// hits), cloner balls, lava, ramps, the triggers, the camera's goals and the starting ball.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}

namespace mowball {

struct CoursePiece {
  std::string kind;   // "wall", "fence", "final fence", "cloner", "lava", "ramp", "trigger", "goal", "start ball"
  std::string label;  // what a map writes beside it: the object's name, a fence's hits, a trigger's job
  engine::Vec3 position{0};
  const engine::GameObject* object = nullptr;
};

/// Every piece of the active scene, in hierarchy order.
std::vector<CoursePiece> FindCoursePieces(engine::Engine& engine);

}  // namespace mowball
