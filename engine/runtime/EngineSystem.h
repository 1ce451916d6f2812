#pragma once
// A subsystem that joins the frame loop: physics (fixed step), the interface event system (before the
// per-frame steps), tweens (after them). Systems are owned by the engine and called in the order added.

namespace engine {

class GameObject;
class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Phase 2, once per fixed step, after the components' fixed-step callbacks.
  virtual void OnFixedStep(float /*step*/) {}
  /// Phase 3: before the per-frame steps of components.
  virtual void OnBeforeFrameSteps() {}
  /// Phase 5: after the per-frame steps, before timed routines and delayed calls.
  virtual void OnAfterFrameSteps() {}
  /// A scene was created or loaded (before its objects' creation callbacks).
  virtual void OnSceneCreated(Scene& /*scene*/) {}
  /// A scene is unloading; its objects have already been destroyed.
  virtual void OnSceneUnloaded(Scene& /*scene*/) {}
  /// A root object (with its tree) moved from one scene to another.
  virtual void OnObjectMovedToScene(GameObject& /*root*/, Scene& /*from*/, Scene& /*to*/) {}
};

}  // namespace engine
