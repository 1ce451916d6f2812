/*
 * Keeps two lists of recordings, one following the clones of registered originals and one
 * launching private copies of templates, and fills one timeline per recording. A run goes through
 * Prepare, then Iterate after each step, then Finish, and Record passes each call to the object
 * recordings before the template recordings. The timeline that Add returns is also the key by
 * which Remove finds the recording again.
 */
#include "physics_prediction/PredictionRecord.h"

#include <algorithm>

#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionClone.h"
#include "physics_prediction/PredictionErrors.h"
#include "physics_prediction/PredictionObject.h"

namespace prediction {

using engine::GameObject;

namespace {

PredictionSystem::Record::Objects::Map& ObjectRecordings() {
  static PredictionSystem::Record::Objects::Map map;
  return map;
}

PredictionSystem::Record::Templates::Map& TemplateRecordings() {
  static PredictionSystem::Record::Templates::Map map;
  return map;
}

template <class Map>
auto FindTimeline(Map& map, const PredictionTimelineRef& timeline) {
  // Compares pointers, not samples: two timelines with equal contents are still different
  // recordings.
  return std::find_if(map.begin(), map.end(), [&](const auto& p) { return p.first == timeline; });
}

void DestroyInstance(const PredictionSystem::Record::Templates::Entry& entry) {
  if (GameObject* instance = entry.Instance()) instance->GetEngine().Destroy(*instance);
}

}  // namespace

// --- Record ---

void PredictionSystem::Record::Prepare() {
  Objects::Prepare();
  Templates::Prepare();
}

void PredictionSystem::Record::Iterate() {
  Objects::Iterate();
  Templates::Iterate();
}

void PredictionSystem::Record::Finish() {
  Objects::Finish();
  Templates::Finish();
}

void PredictionSystem::Record::Clear() {
  Objects::Clear();
  Templates::Clear();
}

// --- Object recordings ---

const PredictionSystem::Record::Objects::Map& PredictionSystem::Record::Objects::Collection() { return ObjectRecordings(); }

PredictionTimelineRef PredictionSystem::Record::Objects::Add(PredictionObject& target) {
  if (target.IsClone()) throw PredictionInvalidArgument("Cannot Record A Clone, Please Pass in the Original Object");
  auto timeline = std::make_shared<PredictionTimeline>();
  // There is no check for duplicates, so adding the same target twice gives two independent
  // timelines with the same samples.
  ObjectRecordings().emplace_back(timeline, &target);
  return timeline;
}

bool PredictionSystem::Record::Objects::Remove(const PredictionTimelineRef& timeline) {
  auto& map = ObjectRecordings();
  auto it = FindTimeline(map, timeline);
  if (!timeline || it == map.end()) return false;
  map.erase(it);
  return true;
}

void PredictionSystem::Record::Objects::Prepare() {
  // Empties the timeline in place instead of making a new one, so the pointer the caller got from
  // Add shows the samples of the latest run.
  for (auto& [timeline, target] : ObjectRecordings()) timeline->Clear();
}

void PredictionSystem::Record::Objects::Iterate() {
  for (auto& [timeline, target] : ObjectRecordings()) {
    // An original or clone that is gone has no position to sample.
    PredictionObject* original = target.Get();
    // The clone is looked up at every step because it can disappear during a run. If it is gone
    // after 20 of 50 steps, the timeline ends with 20 samples.
    PredictionObject* clone = original ? original->Other() : nullptr;
    if (!clone) continue;
    timeline->Add(clone->Position(), clone->Rotation());
  }
}

void PredictionSystem::Record::Objects::Clear() { ObjectRecordings().clear(); }

// --- Template recordings ---

PredictionSystem::Record::Templates::Entry::Entry(GameObject& templateObject, GameObject& instance, LaunchAction action)
    : _template(&templateObject),
      _instance(&instance),
      _body(instance.GetComponent<engine::Rigidbody>()),
      _body2D(instance.GetComponent<engine::Rigidbody2D>()),
      _action(std::move(action)) {}

// Position and Rotation use the instance without a test, so callers must first check that Instance
// is not null.
engine::Vec3 PredictionSystem::Record::Templates::Entry::Position() const { return _instance->GetTransform().Position(); }
engine::Quat PredictionSystem::Record::Templates::Entry::Rotation() const { return _instance->GetTransform().Rotation(); }

// Needs both the template and the instance to exist, which Templates::Prepare checks first. The
// order matters: pose and zero velocities come before the action, so a velocity of (0, 5, 0) set
// by the action survives, and activation comes before it too, so the action receives an active
// object.
void PredictionSystem::Record::Templates::Entry::Prepare() {
  GameObject& instance = *_instance;
  const engine::Transform& pose = _template->GetTransform();
  instance.GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
  if (engine::Rigidbody* body = Body()) {
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
  }
  if (engine::Rigidbody2D* body = Body2D()) {
    body->SetVelocity(engine::Vec2(0));
    body->SetAngularVelocity(0);
  }
  instance.SetActive(true);
  // An empty action makes this call throw std::bad_function_call, so a recording needs a callable
  // one.
  _action(instance);
}

void PredictionSystem::Record::Templates::Entry::Finish() {
  if (GameObject* instance = Instance()) instance->SetActive(false);
}

const PredictionSystem::Record::Templates::Map& PredictionSystem::Record::Templates::Collection() {
  return TemplateRecordings();
}

PredictionTimelineRef PredictionSystem::Record::Templates::Add(GameObject& templateObject, LaunchAction action) {
  // Physics3D is handed over as the fallback kind, for templates whose colliders do not decide it.
  return Add(templateObject, CheckPhysicsMode(templateObject, PredictionPhysicsMode::Physics3D), std::move(action));
}

PredictionTimelineRef PredictionSystem::Record::Templates::Add(GameObject& templateObject, PredictionPhysicsMode mode,
                                                               LaunchAction action) {
  auto timeline = std::make_shared<PredictionTimeline>();
  GameObject& instance = Clone::Retrieve(templateObject, mode);
  // Starts inactive, the same state Finish leaves it in after a run; Entry::Prepare switches it on
  // for each launch.
  instance.SetActive(false);
  TemplateRecordings().emplace_back(timeline, Entry(templateObject, instance, std::move(action)));
  return timeline;
}

bool PredictionSystem::Record::Templates::Remove(const PredictionTimelineRef& timeline) {
  auto& map = TemplateRecordings();
  auto it = FindTimeline(map, timeline);
  if (!timeline || it == map.end()) return false;
  // Must come before the erase, which discards the entry that leads to the copy.
  DestroyInstance(it->second);
  map.erase(it);
  return true;
}

void PredictionSystem::Record::Templates::Prepare() {
  // The loop holds references into the list while launch actions run, so an action must not add or
  // remove template recordings.
  for (auto& [timeline, entry] : TemplateRecordings()) {
    // Cleared ahead of the test below, so a recording that cannot be launched does not keep the
    // samples of an earlier run.
    timeline->Clear();
    // A copy destroyed behind the recorder's back (its scene unloading) has nothing to launch.
    if (!entry.Instance() || !entry.Template()) continue;
    entry.Prepare();
  }
}

void PredictionSystem::Record::Templates::Iterate() {
  for (auto& [timeline, entry] : TemplateRecordings())
    if (entry.Instance()) timeline->Add(entry.Position(), entry.Rotation());
}

void PredictionSystem::Record::Templates::Finish() {
  for (auto& [timeline, entry] : TemplateRecordings()) entry.Finish();
}

void PredictionSystem::Record::Templates::Clear() {
  auto& map = TemplateRecordings();
  // Only the copies are destroyed; timelines still held by callers stay alive with their samples,
  // because ownership is shared.
  for (auto& [timeline, entry] : map) DestroyInstance(entry);
  map.clear();
}

}  // namespace prediction
