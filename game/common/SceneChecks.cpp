/*
 * Shared layout checks that report what is missing through the SceneDataCheck they are given and
 * change nothing in the scene.
 */
#include "game/common/SceneChecks.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace game::checks {

// Asks for the hub only when the check runs within a scene; outside one its absence is not a
// problem.
void NeedsHub(engine::SceneDataCheck& check) {
  if (check.InScene() && !check.SceneHas("EventsManager")) check.SceneProblem("the scene has no EventsManager (the event hub)");
}

void NeedsBody(const engine::Component& c, engine::SceneDataCheck& check) {
  if (!c.GetGameObject().GetComponent<engine::Rigidbody>()) check.Problem("needs a Rigidbody on its own object");
}

// Looks at the first collider only: a solid collider followed by a trigger is still reported.
void NeedsTrigger(const engine::Component& c, engine::SceneDataCheck& check) {
  auto* collider = c.GetGameObject().GetComponent<engine::Collider>();
  if (!collider) check.Problem("needs a trigger collider on its own object");
  else if (!collider->IsTrigger()) check.Problem("the first collider on its object must be a trigger (isTrigger: true)");
}

// Hands the child back so that a caller can go on to check it, and must therefore expect nullptr.
engine::Transform* NeedsChild(const engine::Transform& parent, int index, const std::string& what,
                              engine::SceneDataCheck& check) {
  engine::Transform* child = parent.GetChild(index);
  if (!child) check.Problem("needs " + what + " as child " + std::to_string(index) + " of '" + parent.GetGameObject().Name() + "'");
  return child;
}

}  // namespace game::checks
