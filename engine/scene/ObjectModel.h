#pragma once
// The object model: who owns the scene objects and how their components live and die.
//
// Ownership
//   - ObjectModel owns every GameObject (scene objects and templates); a GameObject owns its
//     components, its Transform first.
//   - SceneManager (owned here) owns the Scene records. A Scene lists its root objects and a Transform
//     its children; neither owns them.
//   - Whoever keeps an object or component beyond the current call holds it through Ref<T>, which
//     reads empty once it is freed.
//   - The component index (ComponentIndex.h) lists every component by class, for FindAll.
//   - Engine (runtime) owns the ObjectModel beside the services (time, input, routines, systems) and
//     runs the frame loop; it calls the phase entry points below (RunFirstFrames, RunLivePhase,
//     ProcessDestroyQueue, Compact) and hears of scene events through ObjectModelListener.
//
// Lifecycle of a component: attached -> created (OnCreate, when its object is first active in a loaded
// scene) -> enabled (OnEnable) -> first frame (OnFirstFrame, next frame) -> every-frame callbacks while
// enabled and active -> disabled (OnDisable) on switch-off, deactivation or destruction -> destroyed
// (OnDestroy, once, if it was created) -> freed. Destroy waits for the end of the frame;
// DestroyImmediate does it now.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/LifeTokens.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/ExecutionOrderSort.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/LiveComponents.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class ComponentRegistry;
class Engine;
class RoutineRunner;
class Transform;

/// What the object model tells its owner about scenes (the engine passes it on to its systems).
class ObjectModelListener {
 public:
  virtual ~ObjectModelListener() = default;
  /// A scene was created or loaded (before its objects' creation callbacks).
  virtual void OnSceneCreated(Scene& scene) = 0;
  /// A scene is unloading; its objects have already been destroyed.
  virtual void OnSceneUnloaded(Scene& scene) = 0;
  /// A root object (with its tree) moved from one scene to another.
  virtual void OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) = 0;
};

class ObjectModel {
 public:
  /// `engine` is handed to components (GetEngine) and to scene build functions; `registry` copies
  /// components; `routines` is told when a component's routines must stop.
  ObjectModel(Engine& engine, const ComponentRegistry& registry, RoutineRunner& routines, ObjectModelListener& listener);
  ~ObjectModel();
  ObjectModel(const ObjectModel&) = delete;
  ObjectModel& operator=(const ObjectModel&) = delete;

  Engine& GetEngine() const { return _engine; }
  RoutineRunner& GetRoutines() const { return _routines; }
  SceneManager& GetScenes() { return _scenes; }
  const SceneManager& GetScenes() const { return _scenes; }

  // --- Creation ---
  /// A new active object in `scene` (default: the active scene).
  GameObject& CreateObject(std::string name, Scene* scene = nullptr);
  /// A new active object under `parent`, in the parent's scene.
  GameObject& CreateObject(std::string name, Transform& parent);
  /// A template object: lives outside every scene, never runs; copy it with Instantiate.
  GameObject& CreateTemplate(std::string name);

  // --- Copying ---
  /// Copies `source` and its tree: editor-set fields copied, references inside the tree retargeted,
  /// runtime state at defaults. Its creation and enable callbacks run here.
  /// Without a pose it keeps the source's local pose, in the parent's scene or the active one.
  GameObject& Instantiate(const GameObject& source, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// A copy made straight in `scene` as a root: its components are created there, never elsewhere first.
  GameObject& Instantiate(const GameObject& source, Scene& scene);
  GameObject& Instantiate(const GameObject& source, Scene& scene, Vec3 position, Quat rotation);

  // --- Destruction ---
  /// Destroys at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroys now, running the disable and destruction callbacks.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // --- Look-up ---
  /// First active object with `tag`, in hierarchy order over the loaded scenes; nullptr if none.
  GameObject* FindWithTag(std::string_view tag) const;
  /// Every T (or derived) in the loaded scenes, in hierarchy order (scene by scene, depth first);
  /// inactive objects only with includeInactive. Costs per T found, not per object.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : InHierarchyOrder(_index.Candidates<T>(!includeInactive), includeInactive))
      out.push_back(static_cast<T*>(c));
    return out;
  }
  /// What FindAll<T>() finds, unordered and without the cost of ordering.
  template <class T>
  std::vector<T*> FindAllUnordered() const {
    std::vector<T*> out;
    // The index marks as active exactly the components on objects active in a loaded scene.
    for (Component* c : _index.Candidates<T>(true)) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// Visits what FindAllUnordered<T>() returns, without a list. `visit` must not change what exists
  /// or is active.
  template <class T, class Visit>
  void ForEachUnordered(Visit&& visit) const {
    _index.ForEachCandidate<T>(true, [&](Component* c) { visit(static_cast<T*>(c)); });
  }
  /// Root objects of the loaded scenes, scene by scene.
  std::vector<GameObject*> AllRoots() const;
  std::size_t ObjectCount() const { return _objects.size(); }
  /// Grows on every reparenting and component added or removed: caches of ancestry hold while it stays.
  std::uint64_t StructureVersion() const { return _structureVersion; }

  // --- Hints ---
  /// Starts fetching what a walk of `root`'s tree reads first; changes nothing.
  /// For passes over many trees, a few trees ahead.
  static void PrefetchTree(const GameObject& root);

  // --- Frame phases (called by the engine) ---
  /// First-frame callbacks of components enabled since the last call.
  void RunFirstFrames();
  /// The phase's callback on every started, enabled component, by execution then creation order.
  /// Components created meanwhile wait for the next pass; a class's empty default callback is skipped
  /// after its first run.
  void RunLivePhase(LivePhase phase);
  /// Runs the destruction that Destroy deferred.
  void ProcessDestroyQueue();
  /// Drops the holes that destruction left in the list of live components.
  void Compact();
  /// Unloads every scene (components see their callbacks), then frees the templates.
  void Clear();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  GameObject& NewObject(std::string name, Scene* scene);
  void PlaceRoot(GameObject& object, Scene* scene);
  void RemoveRoot(GameObject& object);
  void AttachChild(Transform& parent, Transform& child);
  void DetachFromParent(Transform& child);
  void SetTreeScene(GameObject& root, Scene* scene);
  /// Files the components of `root`'s tree as active or not, as the hierarchy now stands.
  void RefreshActive(GameObject& root);
  void OnComponentAttached(Component& c);
  void ActivateTree(GameObject& root);
  void DeactivateTree(GameObject& root, bool destroying);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component& c);
  void QueueFirstFrame(Component& c);
  /// `root` and its descendants that are active themselves, in activation order (an inactive
  /// object's subtree is left out).
  static std::vector<GameObject*> ActiveTreeObjects(GameObject& root);
  static std::size_t ComponentsBeyondTransforms(const std::vector<GameObject*>& objects);
  /// The components of `objects` but their transforms, in list order (reversed: backwards), then
  /// stably by execution order.
  static std::vector<Ref<Component>> InExecutionOrder(const std::vector<GameObject*>& objects, bool reversed);
  void DestroyTreeNow(GameObject& root);
  void DestroyComponentNow(Component& c);
  void FreeObject(GameObject& object);
  void OnIdleFound(Component& c, LivePhase phase) { _liveList.OnIdleFound(c, phase); }
  void OnRestChanged(Component& c) { _liveList.OnRestChanged(c); }
  /// Creation (once), enable and the first-frame queue for a component whose object is active.
  void Start(Component& c, const Ref<Component>& alive);
  /// Enable and the first-frame queue, if the component is enabled and its enable has not run.
  void Enable(Component& c, const Ref<Component>& alive);
  GameObject& CopyInto(const GameObject& source, Transform* parent, Scene* scene, const std::pair<Vec3, Quat>* worldPose);
  using CopyPairs = std::vector<std::pair<const Component*, Component*>>;
  void CopyComponentsAndChildren(const GameObject& source, GameObject& copy, RemapTable& table, CopyPairs& pairs);
  GameObject& CopyTree(const GameObject& source, RemapTable& table, CopyPairs& pairs);
  /// `candidates` that are in a loaded scene (and active, unless includeInactive), in hierarchy order.
  std::vector<Component*> InHierarchyOrder(std::vector<Component*> candidates, bool includeInactive) const;

  Engine& _engine;
  const ComponentRegistry& _registry;
  RoutineRunner& _routines;
  ObjectModelListener& _listener;

  // Tokens of the objects below (and of their components), which Refs share; declared first so that
  // its slabs outlive the objects in any case.
  LifeTokens _lifeTokens;
  // Owned objects; their order has no meaning (hierarchy order comes from scenes and transforms).
  // Each object knows its place here, so freeing one takes no look-up.
  std::vector<std::unique_ptr<GameObject>> _objects;
  ComponentIndex _index;

  // Components whose creation callback ran, in the order the live phases call them.
  LiveComponents _liveList;
  std::uint64_t _nextSequence = 1;
  std::uint64_t _structureVersion = 1;
  std::vector<Ref<Component>> _firstFrameQueue;
  std::vector<OrderKey> _firstFrameKeys;  // one per queued component, its place in the queue included
  std::vector<Ref<GameObject>> _destroyObjects;
  std::vector<Ref<Component>> _destroyComponents;

  // Declared last: destroyed first, while everything above still exists.
  SceneManager _scenes{*this};
};

}  // namespace engine
