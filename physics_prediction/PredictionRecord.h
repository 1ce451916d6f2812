#pragma once
// The recorders. Object recordings follow a registered original's clone; template recordings keep a
// private stripped copy of a template (a projectile not fired yet), launch it at the start of every run
// through the caller's action and follow it. Each recording is known by the timeline its Add returns;
// a run empties and refills every timeline, one sample per step.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "physics_prediction/PredictionSystem.h"
#include "physics_prediction/PredictionTimeline.h"

namespace engine {
class GameObject;
class Rigidbody;
class Rigidbody2D;
}  // namespace engine

namespace prediction {

class PredictionObject;

/// Timelines are shared by the recorder and the caller that received them.
using PredictionTimelineRef = std::shared_ptr<PredictionTimeline>;

class PredictionSystem::Record {
 public:
  Record() = delete;

  class Objects;
  class Templates;

 private:
  friend class PredictionSystem;
  friend class PredictionSystem::Scenes;
  /// Empties every timeline and relaunches every template copy: object recordings, then templates.
  static void Prepare();
  /// One sample per recording, after a step: object recordings, then templates.
  static void Iterate();
  /// Deactivates every template copy.
  static void Finish();
  /// Forgets every recording and destroys the template copies.
  static void Clear();
};

class PredictionSystem::Record::Objects {
 public:
  Objects() = delete;

  using Map = std::vector<std::pair<PredictionTimelineRef, engine::Ref<PredictionObject>>>;
  /// Every object recording: its timeline and the original whose clone it follows, in the order added.
  static const Map& Collection();

  /// A new empty timeline recording `target`'s clone; PredictionInvalidArgument for a clone.
  static PredictionTimelineRef Add(PredictionObject& target);
  /// Stops recording into `timeline` (its samples stay); false when it is not recorded.
  static bool Remove(const PredictionTimelineRef& timeline);

 private:
  friend class PredictionSystem::Record;
  static void Prepare();
  static void Iterate();
  static void Finish() {}
  static void Clear();
};

class PredictionSystem::Record::Templates {
 public:
  Templates() = delete;

  /// The caller's launch action: given the private copy at the template's pose, at rest.
  using LaunchAction = std::function<void(engine::GameObject& instance)>;

  /// One template recording; owns its private copy.
  class Entry {
   public:
    Entry(engine::GameObject& templateObject, engine::GameObject& instance, LaunchAction action);

    engine::GameObject* Template() const { return _template.Get(); }
    engine::GameObject* Instance() const { return _instance.Get(); }
    engine::Rigidbody* Body() const { return _body.Get(); }
    engine::Rigidbody2D* Body2D() const { return _body2D.Get(); }
    const LaunchAction& Action() const { return _action; }
    /// World pose of the instance.
    engine::Vec3 Position() const;
    engine::Quat Rotation() const;

   private:
    friend class Templates;
    /// Puts the instance at the template's pose, at rest, activates it and launches it.
    void Prepare();
    /// Deactivates the instance.
    void Finish();

    engine::Ref<engine::GameObject> _template;
    engine::Ref<engine::GameObject> _instance;
    engine::Ref<engine::Rigidbody> _body;
    engine::Ref<engine::Rigidbody2D> _body2D;
    LaunchAction _action;
  };

  using Map = std::vector<std::pair<PredictionTimelineRef, Entry>>;
  static const Map& Collection();

  /// A template recording in the private scene of the template's kind (3D unless its only colliders
  /// are 2D).
  static PredictionTimelineRef Add(engine::GameObject& templateObject, LaunchAction action);
  /// A template recording in the private scene of `mode`; PredictionNotImplemented for an unknown kind.
  static PredictionTimelineRef Add(engine::GameObject& templateObject, PredictionPhysicsMode mode, LaunchAction action);
  /// Destroys the recording's copy (end of frame); false when `timeline` is not recorded.
  static bool Remove(const PredictionTimelineRef& timeline);

 private:
  friend class PredictionSystem::Record;
  static void Prepare();
  static void Iterate();
  static void Finish();
  static void Clear();
};

}  // namespace prediction
