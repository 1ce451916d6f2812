/*
 * Walks the active scene depth first and turns each object with a course role into a record of
 * kind, label, position and object. Components decide the role first; tags and names decide where
 * no component does. Once an object is classified the walk does not enter its children, so one
 * piece gives one record. The camera goals are appended after the walk, so an object that is both
 * a piece and a goal is listed twice. Records hold plain pointers and do not keep their objects
 * alive.
 */
#include "CoursePieces.h"

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/ConvexCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ball/BallLaunchController.h"
#include "game/camera/Follower.h"
#include "game/camera/VirtualCams.h"
#include "game/course/BallCloner.h"
#include "game/course/ChangeCameraFollow.h"
#include "game/course/ChangeOrentation.h"
#include "game/course/Fence.h"
#include "game/course/RampStart.h"
#include "game/course/UpdateNewGoal.h"

namespace mowball {
namespace {

using engine::GameObject;

bool NameHas(const GameObject& o, const char* word) { return o.Name().find(word) != std::string::npos; }

// What a trigger does, or empty when the object is no trigger.
std::string TriggerJob(const GameObject& o) {
  // The first match wins, so an object tagged "Ramp" that also carries RampStart is reported as
  // the ramp start, not as a slowdown.
  if (o.GetComponent<game::RampStart>()) return "ramp start: aiming closes";
  if (o.GetComponent<game::UpdateNewGoal>()) return "next camera goal";
  if (o.GetComponent<game::ChangeOrentation>()) return "turn";
  if (o.GetComponent<game::ChangeCameraFollow>()) return "camera follow";
  if (o.GetComponent<game::VirtualCams>()) return "camera switch";
  if (o.CompareTag("Ramp")) return "ramp slowdown";
  return "";
}

void Collect(const GameObject& o, std::vector<CoursePiece>& out) {
  // An inactive object hides its whole subtree, as the recursion stops here.
  if (!o.ActiveInHierarchy()) return;
  const engine::Vec3 at = o.GetTransform().Position();
  const auto add = [&](std::string kind, std::string label) { out.push_back({std::move(kind), std::move(label), at, &o}); };
  if (auto* fence = o.GetComponent<game::Fence>()) {
    add(fence->finalFence ? "final fence" : "fence", o.Name() + " x" + std::to_string(fence->numberOfHits));
    return;  // its planks and counter are part of it
  }
  if (o.GetComponent<game::BallCloner>()) return add("cloner", o.Name());
  if (auto* ball = o.GetComponent<game::BallLaunchController>()) {
    // Other launchable balls give no record, and their children are skipped as well.
    if (ball->IsClosestBall()) add("start ball", "start");
    return;
  }
  if (o.CompareTag("Lava")) return add("lava", o.Name());
  if (std::string job = TriggerJob(o); !job.empty()) return add("trigger", job);
  // The collider test lets a mere grouping object with "Wall" in its name fall through, so that
  // the walls below it are still reached.
  if (NameHas(o, "Wall") && o.GetComponent<engine::BoxCollider>()) return add("wall", o.Name());
  if (o.GetComponent<engine::ConvexCollider>()) {
    add("ramp", o.Name());
    return;  // the slope and the deck are its children
  }
  for (engine::Transform* child : o.GetTransform().Children()) Collect(child->GetGameObject(), out);
}

}  // namespace

std::vector<CoursePiece> FindCoursePieces(engine::Engine& engine) {
  std::vector<CoursePiece> pieces;
  for (GameObject* root : engine.GetScenes().ActiveScene().Roots()) Collect(*root, pieces);
  // The camera's goals are places, not objects with a job of their own: the follower lists them.
  for (game::Follower* follower : engine.FindAll<game::Follower>()) {
    // Numbers restart for each follower and count only goals that exist: a list of A, empty, B
    // gives "goal 0" and "goal 1".
    int n = 0;
    for (const auto& goal : follower->_goals)
      if (const GameObject* g = goal.Get())
        pieces.push_back({"goal", "goal " + std::to_string(n++), g->GetTransform().Position(), g});
  }
  return pieces;
}

}  // namespace mowball
