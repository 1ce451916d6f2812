#pragma once
// Component: the unit of behaviour on a scene object. The object model (ObjectModel.h) runs its
// lifecycle; the engine calls the per-frame callbacks in the frame order of runtime/Engine.h.
// Behaviour adds the enabled switch.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Routine;
class Collider;
class Collider2D;
struct Collision;
struct Collision2D;
struct RestTicket;

/// The 3D contact callbacks, as bits of a set.
enum ContactCallback : std::uint8_t {
  kTriggerEnterCallback = 1,
  kTriggerExitCallback = 2,
  kCollisionEnterCallback = 4,
  kCollisionExitCallback = 8,
  kAllContactCallbacks = 15,
};

/// The callbacks the object model runs on every live component, phase by phase.
enum class LivePhase { FixedStep = 0, EveryFrame = 1, AfterAllUpdates = 2 };

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const { return *_transform; }
  Engine& GetEngine() const { return *_engine; }

  /// Whether the component itself is switched on (always true for components without a switch).
  bool Enabled() const { return _enabled; }
  /// Enabled and on an object that is active in the hierarchy of a loaded scene.
  bool IsActiveAndEnabled() const;

  /// The per-class execution order: lower runs first in every phase (default 0).
  virtual int ExecutionOrder() const { return 0; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  /// Starts a timed routine owned by this component; it runs at once up to its first wait.
  /// Routines stop when the object is deactivated and are cancelled when the component is destroyed.
  void StartRoutine(Routine routine);
  /// Stops every routine this component owns.
  void StopAllRoutines();
  /// Calls the registered operation `operation` of this component after `delaySeconds`.
  void CallLater(std::string_view operation, float delaySeconds);

  // --- Lifecycle callbacks, called by the engine (see runtime/Engine.h for the frame order) ---
  /// Creation: the object is created active or first becomes active.
  virtual void OnCreate() {}
  /// Enable: right after creation if enabled, and whenever the component or its object is switched on.
  virtual void OnEnable() {}
  /// First frame: once, before the first every-frame step (also for a component enabled later).
  virtual void OnFirstFrame() {}
  // The defaults of these three do nothing and tell the object model so, which then stops calling them
  // on that component: an override must not call them.
  /// Every frame.
  virtual void OnEveryFrame();
  /// Every frame, after all every-frame steps, tweens and timed routines.
  virtual void OnAfterAllUpdates();
  /// Every fixed physics step, before the physics world steps.
  virtual void OnFixedStep();
  /// Disable: on disable, deactivation and destruction.
  virtual void OnDisable() {}
  /// Destruction: once, after the disable callback, for components whose creation callback ran.
  virtual void OnDestroy() {}
  /// Contacts (3D): a collider entered a trigger of this object or this object entered a trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  /// The 3D contact callbacks its class overrides (ContactCallback bits); delivery skips the rest.
  /// All count unless the class was known where the component was made.
  std::uint8_t ContactCallbacks() const { return _contactCallbacks; }
  /// Contacts (2D).
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

  /// Whether it sits out the per-frame phases until something wakes it (Rest).
  bool IsResting() const { return _resting; }
  /// Ends its rest, if it rests: it is back in the per-frame phases, in its place, from now on.
  void WakeFromRest();

 protected:
  Component() = default;
  void SetEnabledInternal(bool enabled);
  /// Sits out the fixed-step, every-frame and after-all-updates phases until the returned ticket fires
  /// (or WakeFromRest, or a disable). For a component whose callbacks have nothing to do until
  /// something changes: it hands the ticket to each thing whose change would give them work. Called
  /// from its own callbacks only.
  RestTicket Rest();

 private:
  friend class ObjectModel;
  friend class LiveComponents;
  friend class ComponentIndex;
  friend class GameObject;
  friend class RoutineRunner;
  template <class T, class... Args>
  friend std::unique_ptr<T> MakeComponent(Args&&... args);
  GameObject* _gameObject = nullptr;
  std::uint8_t _contactCallbacks = kAllContactCallbacks;
  // Its object's transform and engine, which never change: kept here for the many look-ups.
  Transform* _transform = nullptr;
  Engine* _engine = nullptr;
  bool _enabled = true;
  // Lifecycle bookkeeping, owned by the object model.
  std::uint64_t _sequence = 0;
  int _order = 0;
  int _slot = -1;
  int _indexSlot = -1;   // place in the component index
  int _indexBucket = -1;  // the index's list for its class
  int _activeSlot = -1;  // place among the index's active components
  bool _created = false;
  bool _enableCalled = false;
  bool _started = false;
  bool _startQueued = false;
  // A routine or delayed call was ever scheduled for it: the others have none to stop or cancel.
  bool _hadRoutines = false;
  int _routineRecord = -1;  // the routine runner's record of its routines and delayed calls
  std::uint8_t _idlePhases = 0;  // bit per LivePhase: the class does not override that callback
  bool _resting = false;
  std::uint32_t _restCount = 0;  // rests begun so far: a ticket of an earlier one no longer wakes it
  void MarkIdle(LivePhase phase);
  /// After a rest ended, for a class that keeps lists of its own.
  virtual void OnRestEnded() {}
  friend struct RestTicket;
};

/// Ends one rest of a component (Component::Rest). Whoever holds it fires it when what the component
/// waits for happens; a ticket of a rest that has already ended, or of a destroyed component, does nothing.
struct RestTicket {
  Ref<Component> component;
  std::uint32_t rest = 0;
  /// Whether its rest is still going on.
  bool Live() const {
    const Component* c = component.Get();
    return c && c->_resting && c->_restCount == rest;
  }
  void Fire() const {
    if (Live()) component.Get()->WakeFromRest();
  }
};

/// The ContactCallback bits of the 3D contact callbacks T (or a base below Component) overrides.
/// A private override cannot be named from here and counts as one.
template <class T>
constexpr std::uint8_t ContactCallbacksOf() {
  std::uint8_t bits = 0;
  if constexpr (requires { &T::OnTriggerEnter; }) {
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) bits |= kTriggerEnterCallback;
  } else {
    bits |= kTriggerEnterCallback;
  }
  if constexpr (requires { &T::OnTriggerExit; }) {
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) bits |= kTriggerExitCallback;
  } else {
    bits |= kTriggerExitCallback;
  }
  if constexpr (requires { &T::OnCollisionEnter; }) {
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
      bits |= kCollisionEnterCallback;
  } else {
    bits |= kCollisionEnterCallback;
  }
  if constexpr (requires { &T::OnCollisionExit; }) {
    if (!std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>)
      bits |= kCollisionExitCallback;
  } else {
    bits |= kCollisionExitCallback;
  }
  return bits;
}

/// Makes a component of class T that knows which contact callbacks its class has.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  std::unique_ptr<T> c(new T(std::forward<Args>(args)...));
  c->Component::_contactCallbacks = ContactCallbacksOf<T>();
  return c;
}

/// A component with an enabled switch.
class Behaviour : public Component {
 public:
  void SetEnabled(bool enabled) { SetEnabledInternal(enabled); }
};

}  // namespace engine

// The look-up templates above are defined in GameObject.h, which needs this class complete.
#include "engine/scene/GameObject.h"
