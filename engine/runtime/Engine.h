#pragma once
// The engine: the frame loop and the services (time, input, random numbers, registry, scenes,
// routines, store, systems). Objects and their lifecycle live in scene/ObjectModel.h.
// A frame (Step), in order:
//   0. read the frame's input;
//   1. first-frame callbacks of components enabled since the last frame;
//   2. the fixed steps due (capped): fixed-step callbacks, then each system's fixed step;
//   3. systems' before-frame work (the interface event system);
//   4. every-frame callbacks, by execution order, then creation order;
//   5. systems' after-frame work (tweens), then routines and delayed calls now due;
//   6. after-all-updates callbacks;
//   7. deferred destruction, then a requested scene load.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectModel.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

class KeyValueStore;

/// The size of the screen (or window) in pixels; pointer positions are measured from its bottom-left.
struct Screen {
  int width = 1080;
  int height = 1920;
};

class Engine final : private ObjectModelListener {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& GetTime() { return _time; }
  const Time& GetTime() const { return _time; }
  Input& GetInput() { return _input; }
  Random& GetRandom() { return _random; }
  ComponentRegistry& GetRegistry() { return _registry; }
  SceneManager& GetScenes() { return _objects.GetScenes(); }
  ObjectModel& GetObjects() { return _objects; }
  const ObjectModel& GetObjects() const { return _objects; }
  RoutineScheduler& GetRoutines() { return _routines; }
  Screen& GetScreen() { return _screen; }
  const Screen& GetScreen() const { return _screen; }

  /// The persistent key-value store; throws std::logic_error when none has been set.
  KeyValueStore& GetStore() const;
  void SetStore(std::unique_ptr<KeyValueStore> store);

  /// Input comes from here from the next frame on (nullptr: no input).
  void SetInputSource(std::unique_ptr<InputSource> source) { _inputSource = std::move(source); }
  InputSource* GetInputSource() const { return _inputSource.get(); }

  // --- Objects (see ObjectModel for what each does) ---
  GameObject& CreateObject(std::string name, Scene* scene = nullptr) { return _objects.CreateObject(std::move(name), scene); }
  GameObject& CreateObject(std::string name, Transform& parent) { return _objects.CreateObject(std::move(name), parent); }
  GameObject& CreateTemplate(std::string name) { return _objects.CreateTemplate(std::move(name)); }
  GameObject& Instantiate(const GameObject& source, Transform* parent = nullptr) { return _objects.Instantiate(source, parent); }
  GameObject& Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    return _objects.Instantiate(source, position, rotation, parent);
  }
  GameObject& Instantiate(const GameObject& source, Scene& scene) { return _objects.Instantiate(source, scene); }
  GameObject& Instantiate(const GameObject& source, Scene& scene, Vec3 position, Quat rotation) {
    return _objects.Instantiate(source, scene, position, rotation);
  }
  void Destroy(GameObject& object) { _objects.Destroy(object); }
  void Destroy(Component& component) { _objects.Destroy(component); }
  void DestroyImmediate(GameObject& object) { _objects.DestroyImmediate(object); }
  void DestroyImmediate(Component& component) { _objects.DestroyImmediate(component); }
  GameObject* FindWithTag(std::string_view tag) const { return _objects.FindWithTag(tag); }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    return _objects.FindAll<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> FindAllUnordered() const {
    return _objects.FindAllUnordered<T>();
  }
  template <class T, class Visit>
  void ForEachUnordered(Visit&& visit) const {
    _objects.ForEachUnordered<T>(std::forward<Visit>(visit));
  }
  std::vector<GameObject*> AllRoots() const { return _objects.AllRoots(); }
  std::size_t ObjectCount() const { return _objects.ObjectCount(); }

  // --- Frame loop ---
  /// Runs start-up hooks (once) and loads build index 0 if the build list is not empty.
  void Start();
  /// Runs one frame of `frameTime` seconds.
  void Step(float frameTime);
  void RunFrames(int frames, float frameTime);
  /// Start-up hooks run once, in order, before the first scene loads.
  void AddStartupHook(std::function<void(Engine&)> hook);
  bool Started() const { return _started; }

  // --- Systems ---
  template <class S>
  S& AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    _systemsByType[std::type_index(typeid(S))] = system.get();
    _systems.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* GetSystem() const {
    auto it = _systemsByType.find(std::type_index(typeid(S)));
    return it == _systemsByType.end() ? nullptr : static_cast<S*>(it->second);
  }
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return _systems; }

  /// The phase currently running (for diagnostics and tests).
  enum class Phase { Idle, Input, FirstFrame, FixedStep, BeforeFrameSteps, FrameSteps, AfterFrameSteps, Routines, AfterAllUpdates, EndOfFrame };
  Phase CurrentPhase() const { return _phase; }

 private:
  void OnSceneCreated(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;
  void OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) override;

  Time _time;
  Screen _screen;
  std::unique_ptr<KeyValueStore> _store;
  Input _input;
  Random _random;
  ComponentRegistry _registry;
  RoutineScheduler _routines{*this};
  std::unique_ptr<InputSource> _inputSource;
  std::vector<InputEvent> _frameEvents;

  std::vector<std::function<void(Engine&)>> _startupHooks;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::unordered_map<std::type_index, EngineSystem*> _systemsByType;
  bool _started = false;
  bool _startupHooksRan = false;
  Phase _phase = Phase::Idle;

  // Declared last: destroyed first, while everything above still exists.
  ObjectModel _objects{*this, _registry, _routines, *this};
};

}  // namespace engine
