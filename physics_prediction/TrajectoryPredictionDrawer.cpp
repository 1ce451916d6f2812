/*
 * Keeps a line on screen in step with the path the prediction system records for one object. On
 * creation the drawer makes sure its object is marked, on the first frame it starts the recording
 * and subscribes, and from then on each simulate event copies the recorded positions into the
 * line. Show and Hide touch only the line's enabled state, so a hidden line still receives points.
 */
#include "physics_prediction/TrajectoryPredictionDrawer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/render/LineRenderer.h"
#include "physics_prediction/PredictionClone.h"
#include "physics_prediction/PredictionObject.h"
#include "physics_prediction/WhileAlive.h"

namespace prediction {

void TrajectoryPredictionDrawer::Show() {
  if (engine::LineRenderer* l = line.Get()) l->SetEnabled(true);
}

void TrajectoryPredictionDrawer::Hide() {
  if (engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
}

bool TrajectoryPredictionDrawer::Visibile() const {
  engine::LineRenderer* l = line.Get();
  return l && l->Enabled();
}

void TrajectoryPredictionDrawer::SetVisibile(bool visible) {
  if (visible) Show();
  else Hide();
}

void TrajectoryPredictionDrawer::ShowAll() {
  if (OnShowAll.HasSubscribers()) OnShowAll.Invoke();
}

void TrajectoryPredictionDrawer::HideAll() {
  if (OnHideAll.HasSubscribers()) OnHideAll.Invoke();
}

void TrajectoryPredictionDrawer::PredictionSimulateCallback(int) {
  engine::LineRenderer* l = line.Get();
  if (!l || !_timeline) return;
  const PredictionTimeline& timeline = *_timeline;
  // Setting the count first also drops points left from a longer run: after 50 positions, a run of
  // 30 leaves indices 0 to 29.
  l->SetPositionCount(int(timeline.Count()));
  for (std::size_t i = 0; i < timeline.Count(); ++i) l->SetPosition(int(i), timeline[i].Position());
}

void TrajectoryPredictionDrawer::OnCreate() {
  // The flag is read once and kept, because OnDestroy needs to know later whether this drawer has
  // anything to undo.
  _isClone = PredictionSystem::Clone::Flag();
  if (_isClone) return;
  // The drawer records the object it sits on, which must be marked: mark it when it is not, with the
  // kind of physics its colliders have.
  PredictionObject* target = GetComponent<PredictionObject>();
  if (!target) target = &GetGameObject().AddComponent<PredictionObject>(PredictionSystem::CheckPhysicsMode(GetGameObject()));
  _target = target;
}

void TrajectoryPredictionDrawer::OnFirstFrame() {
  if (engine::LineRenderer* l = line.Get()) l->useWorldSpace = true;
  _timeline = PredictionSystem::Record::Objects::Add(*_target);
  // An earlier handler of the same raise may destroy this drawer: its handlers then do nothing.
  PredictionSystem::OnSimulate.Add(this, WhileAlive(*this, &TrajectoryPredictionDrawer::PredictionSimulateCallback));
  // The subscriptions are keyed by this, which is what lets OnDestroy drop them with Remove(this).
  OnShowAll.Add(this, WhileAlive(*this, &TrajectoryPredictionDrawer::Show));
  OnHideAll.Add(this, WhileAlive(*this, &TrajectoryPredictionDrawer::Hide));
}

void TrajectoryPredictionDrawer::OnDestroy() {
  if (_isClone) return;
  PredictionSystem::Record::Objects::Remove(_timeline);
  PredictionSystem::OnSimulate.Remove(this);
  OnShowAll.Remove(this);
  OnHideAll.Remove(this);
}

void TrajectoryPredictionDrawer::Register(engine::ComponentRegistry& registry) {
  registry.Add<TrajectoryPredictionDrawer>("TrajectoryPredictionDrawer").Field("line", &TrajectoryPredictionDrawer::line);
}

}  // namespace prediction
