#pragma once
// The engine: owns every object, the scenes, time, input, the registry and the subsystems, and runs
// the frame loop. Each frame (Step) runs, in this order:
//   0. input for the frame is read from the input source;
//   1. pending first-frame callbacks of components enabled since the last frame;
//   2. the fixed steps due (accumulated frame time / fixed step, capped): per step, the fixed-step
//      callbacks, then each system's fixed step (physics: one world step and its contact callbacks);
//   3. systems' before-frame work (the interface event system);
//   4. every-frame callbacks, by execution order, then creation order;
//   5. systems' after-frame work (tweens), then timed routines and delayed calls whose wait elapsed;
//   6. after-all-updates callbacks;
//   7. end of frame: deferred destruction, then a requested scene load.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

class KeyValueStore;

/// The size of the screen (or window) in pixels; pointer positions are measured from its bottom-left.
struct Screen {
  int width = 1080;
  int height = 1920;
};

class Engine {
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
  SceneManager& GetScenes() { return _scenes; }
  RoutineScheduler& GetRoutines() { return _routines; }
  Screen& GetScreen() { return _screen; }
  const Screen& GetScreen() const { return _screen; }

  /// The persistent key-value store; throws std::logic_error when none has been set.
  KeyValueStore& GetStore() const;
  void SetStore(std::unique_ptr<KeyValueStore> store);

  /// Input comes from here from the next frame on (nullptr: no input).
  void SetInputSource(std::unique_ptr<InputSource> source) { _inputSource = std::move(source); }
  InputSource* GetInputSource() const { return _inputSource.get(); }

  // --- Objects ---
  /// A new active object in `scene` (default: the active scene), or under `parent` when given.
  GameObject& CreateObject(std::string name, Scene* scene = nullptr);
  GameObject& CreateObject(std::string name, Transform& parent);
  /// A template object: lives outside every scene, never runs; copy it with Instantiate.
  GameObject& CreateTemplate(std::string name);
  /// Copies `source` (a template or a scene object) and its tree: editor-set fields are copied,
  /// references inside the tree point to the copy, runtime state starts at defaults. The copy's
  /// creation and enable callbacks run inside this call. Without a pose, the source's local pose is
  /// kept (relative to `parent`); the copy goes to the parent's scene or the active scene.
  GameObject& Instantiate(const GameObject& source, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Destroys at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroys now, running the disable and destruction callbacks.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  /// First active object with `tag`, in hierarchy order over the loaded scenes; nullptr if none.
  GameObject* FindWithTag(std::string_view tag) const;
  /// Every component of type T on objects of the loaded scenes, hierarchy order.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : AllRoots())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }
  std::vector<GameObject*> AllRoots() const;
  std::size_t ObjectCount() const { return _objects.size(); }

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
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  GameObject& NewObject(std::string name, Scene* scene);
  void PlaceRoot(GameObject& object, Scene* scene);
  void RemoveRoot(GameObject& object);
  void SetTreeScene(GameObject& root, Scene* scene);
  void OnComponentAttached(Component& c);
  void ActivateTree(GameObject& root);
  void DeactivateTree(GameObject& root, bool destroying);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component& c);
  void QueueFirstFrame(Component& c);
  void DestroyTreeNow(GameObject& root);
  void DestroyComponentNow(Component& c);
  void FreeObject(GameObject& object);
  void MergeNewComponents();
  void Compact();
  template <class F>
  void ForEachLive(F&& f);
  void RunFirstFrames();
  void ProcessDestroyQueue();
  void UnloadAllScenes();
  GameObject& CopyInto(const GameObject& source, Transform* parent, const std::pair<Vec3, Quat>* worldPose);
  void CopyComponentsAndChildren(const GameObject& source, GameObject& copy, RemapTable& table,
                                 std::vector<std::pair<const Component*, Component*>>& pairs);
  GameObject& CopyTree(const GameObject& source, RemapTable& table, std::vector<std::pair<const Component*, Component*>>& pairs);

  Time _time;
  Screen _screen;
  std::unique_ptr<KeyValueStore> _store;
  Input _input;
  Random _random;
  ComponentRegistry _registry;
  RoutineScheduler _routines{*this};
  std::unique_ptr<InputSource> _inputSource;
  std::vector<InputEvent> _frameEvents;

  // Owned objects; their order has no meaning (hierarchy order comes from scenes and transforms).
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::unordered_map<const GameObject*, std::size_t> _objectIndex;

  // Components whose creation callback ran, ordered by (execution order, creation sequence).
  std::vector<Component*> _live;
  std::vector<Component*> _newLive;
  bool _liveHoles = false;
  std::uint64_t _nextSequence = 1;
  std::vector<Ref<Component>> _firstFrameQueue;
  std::vector<Ref<GameObject>> _destroyObjects;
  std::vector<Ref<Component>> _destroyComponents;

  std::vector<std::function<void(Engine&)>> _startupHooks;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::unordered_map<std::type_index, EngineSystem*> _systemsByType;
  bool _started = false;
  bool _startupHooksRan = false;
  Phase _phase = Phase::Idle;

  // Declared last: destroyed first, while everything above still exists.
  SceneManager _scenes{*this};
};

}  // namespace engine
