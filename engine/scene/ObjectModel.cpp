/*
 * Builds, copies, activates, deactivates and frees scene objects with their components. An object
 * enters through NewObject and leaves through FreeObject, which also takes its components out of
 * _index and _liveList. Activation and teardown gather a tree's components into Refs sorted by
 * execution order, then run the callbacks one by one; since a callback can destroy or deactivate
 * things, state flags change before the call and Refs are tested after it. Enabled components pass
 * through the first-frame queue before the live phases call them, and deferred destruction drains
 * from queues of its own.
 */
#include "engine/scene/ObjectModel.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Prefetch.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ExecutionOrderSort.h"
#include "engine/scene/RoutineRunner.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TreeWalk.h"

namespace engine {

namespace {
// How far ahead the component walks fetch: early enough to arrive, late enough to stay cached.
}  // namespace

ObjectModel::ObjectModel(Engine& engine, const ComponentRegistry& registry, RoutineRunner& routines,
                         ObjectModelListener& listener)
    : _engine(engine), _registry(registry), _routines(routines), _listener(listener) {}

// Called here, so callbacks from unloading scenes still find every member alive.
ObjectModel::~ObjectModel() { Clear(); }

void ObjectModel::Clear() {
  // Scenes first, so components see their disable and destruction callbacks.
  _scenes.UnloadAllScenes();
  // FreeObject does not unlink an object from its parent, so starting at a child would leave a
  // dead pointer in the parent's list. Each round frees at least one object, which ends the loop.
  while (!_objects.empty()) {
    GameObject& o = *_objects.back();
    // Templates: free whole trees from their roots.
    GameObject* root = &o.GetTransform().Root().GetGameObject();
    FreeObject(*root);
  }
}

// --- Objects ---

GameObject& ObjectModel::NewObject(std::string name, Scene* scene) {
  std::unique_ptr<GameObject> obj(new GameObject(*this, std::move(name), nullptr));
  GameObject& ref = *obj;
  ref.AdoptLifeToken(_lifeTokens.Make());
  // Taken before the push, so it equals the index the object is about to get.
  ref._ownedSlot = int(_objects.size());
  _objects.push_back(std::move(obj));
  // Wired by hand instead of through OnComponentAttached: the Transform is numbered and indexed,
  // but not started or put in the live list.
  auto t = MakeComponent<Transform>();
  t->AdoptLifeToken(_lifeTokens.Make());
  t->_gameObject = &ref;
  t->_transform = t.get();
  t->_engine = &_engine;
  t->_sequence = _nextSequence++;
  ref._transform = t.get();
  _index.Add(*t);
  ref._contactCallbacks |= t->ContactCallbacks();
  ref._components.push_back(std::move(t));
  if (scene) PlaceRoot(ref, scene);
  return ref;
}

GameObject& ObjectModel::CreateObject(std::string name, Scene* scene) {
  Scene& s = scene ? *scene : _scenes.ActiveScene();
  return NewObject(std::move(name), &s);
}

GameObject& ObjectModel::CreateObject(std::string name, Transform& parent) {
  // The object starts as a root of the parent's scene; SetParent then moves it under the parent.
  GameObject& obj = NewObject(std::move(name), parent.GetGameObject().GetScene());
  obj.GetTransform().SetParent(&parent, false);
  return obj;
}

GameObject& ObjectModel::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr); }

// A null scene only clears the scene of the tree and lists nothing. Otherwise the object is
// appended, its sibling index being the list's size before the push.
void ObjectModel::PlaceRoot(GameObject& object, Scene* scene) {
  SetTreeScene(object, scene);
  if (!scene) return;
  object._transform->_siblingIndex = int(scene->_roots.size());
  scene->_roots.push_back(&object);
}

void ObjectModel::RemoveRoot(GameObject& object) {
  Scene* s = object._scene;
  if (!s) return;
  auto& roots = s->_roots;
  // A root's sibling index is its place in the list: no search.
  const auto place = std::size_t(object._transform->_siblingIndex);
  // The index is used only when that slot really holds the object; if not, the list is searched.
  auto it = place < roots.size() && roots[place] == &object ? roots.begin() + std::ptrdiff_t(place)
                                                            : std::find(roots.begin(), roots.end(), &object);
  if (it == roots.end()) return;
  // Keeps each index equal to its place: after A leaves the list A, B, C, B drops from 1 to 0 and
  // C from 2 to 1.
  for (auto after = roots.erase(it); after != roots.end(); ++after) --(*after)->_transform->_siblingIndex;
}

// Only links the two: the child must already be out of any parent's list or scene's roots. Neither
// the scene nor Invalidate is handled here; CopyInto does both afterwards.
void ObjectModel::AttachChild(Transform& parent, Transform& child) {
  ++_structureVersion;
  child.FirePoseWatches();  // before the chain of parents changes
  const std::uint64_t before = child.PoseVersion();
  child._parent = &parent;
  child._siblingIndex = int(parent._children.size());
  parent._children.push_back(&child);
  child.KeepPoseVersionGrowing(before);
}

// Without a parent nothing changes, not even the structure version. Otherwise the child ends up in
// no list while keeping its _scene, so the caller must place or free it.
void ObjectModel::DetachFromParent(Transform& child) {
  Transform* parent = child._parent;
  if (!parent) return;
  ++_structureVersion;
  child.FirePoseWatches();  // before the chain of parents changes
  const std::uint64_t before = child.PoseVersion();
  auto& siblings = parent->_children;
  auto it = std::find(siblings.begin(), siblings.end(), &child);
  for (auto after = siblings.erase(it); after != siblings.end(); ++after) --(*after)->_siblingIndex;
  child._parent = nullptr;
  child._siblingIndex = 0;
  child.KeepPoseVersionGrowing(before);
}

void ObjectModel::SetTreeScene(GameObject& root, Scene* scene) {
  // Read before the walk overwrites it. The listener hears only of moves between two different
  // scenes, not of new objects or templates, whose old scene is null.
  Scene* old = root._scene;
  WalkTree(root, [&](GameObject& o) { o._scene = scene; }, ChildOrder::LastFirst);
  RefreshActive(root);
  if (old && scene && old != scene)
    _listener.OnObjectMovedToScene(root, *old, *scene);
}

void ObjectModel::RefreshActive(GameObject& root) {
  WalkTree(
      root,
      [&](GameObject& o) {
        const bool active = o.ActiveInHierarchy();
        for (auto& c : o._components) _index.SetActive(*c, active);
      },
      ChildOrder::LastFirst);
}

std::vector<GameObject*> ObjectModel::AllRoots() const {
  std::vector<GameObject*> out;
  for (auto& s : _scenes.LoadedScenes())
    if (s->IsLoaded()) out.insert(out.end(), s->Roots().begin(), s->Roots().end());
  return out;
}

std::vector<Component*> ObjectModel::InHierarchyOrder(std::vector<Component*> candidates, bool includeInactive) const {
  // A component's place, compared as a sequence: its scene's place, the sibling places from its root
  // down, then -1 (an object's components before its children) and its place on the object.
  std::vector<const Scene*> loaded;
  for (auto& s : _scenes.LoadedScenes())
    if (s->IsLoaded()) loaded.push_back(s.get());
  struct Placed {
    // Offsets rather than pointers, because keys may reallocate while it grows.
    std::size_t begin, end;  // the key's range in `keys`
    Component* component;
  };
  std::vector<int> keys;
  std::vector<Placed> placed;
  placed.reserve(candidates.size());
  for (Component* c : candidates) {
    const GameObject& object = *c->_gameObject;
    auto scene = std::find(loaded.begin(), loaded.end(), object._scene);
    // Components of templates, or of a scene that is not loaded, are dropped here.
    if (scene == loaded.end()) continue;
    const std::size_t begin = keys.size();
    bool active = true;
    // One climb to the root collects the sibling indices, leaf first, and finds out whether the
    // object and all its ancestors are switched on.
    for (const Transform* t = object._transform; t; t = t->_parent) {
      active = active && t->_gameObject->_activeSelf;
      keys.push_back(t->_siblingIndex);
    }
    if (!active && !includeInactive) {
      keys.resize(begin);
      continue;
    }
    keys.push_back(int(scene - loaded.begin()));
    // Component 3 on child 1 of root 2 in scene 0 pushes 1, 2, 0, which reversed and completed
    // reads 0, 2, 1, -1, 3. Component 1 of that root has 0, 2, -1, 1 and sorts first, as -1 is
    // below any sibling index.
    std::reverse(keys.begin() + std::ptrdiff_t(begin), keys.end());
    const auto& own = object._components;
    keys.push_back(-1);
    keys.push_back(int(std::find_if(own.begin(), own.end(), [&](auto& o) { return o.get() == c; }) - own.begin()));
    placed.push_back({begin, keys.size(), c});
  }
  std::sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
    return std::lexicographical_compare(keys.begin() + std::ptrdiff_t(a.begin), keys.begin() + std::ptrdiff_t(a.end),
                                        keys.begin() + std::ptrdiff_t(b.begin), keys.begin() + std::ptrdiff_t(b.end));
  });
  std::vector<Component*> out;
  out.reserve(placed.size());
  for (auto& p : placed) out.push_back(p.component);
  return out;
}

GameObject* ObjectModel::FindWithTag(std::string_view tag) const {
  for (GameObject* root : AllRoots()) {
    std::vector<const GameObject*> objects;
    root->CollectChildren(objects, false);
    for (const GameObject* o : objects)
      if (o->CompareTag(tag) && o->ActiveInHierarchy()) return const_cast<GameObject*>(o);
  }
  return nullptr;
}

// --- Lifecycle ---

void ObjectModel::OnComponentAttached(Component& c) {
  c.AdoptLifeToken(_lifeTokens.Make());
  // Sequence and order are stored on the component here, and the sorts in this model read those
  // copies.
  c._sequence = _nextSequence++;
  c._order = c.ExecutionOrder();
  _index.Add(c);
  ++_structureVersion;
  _index.SetActive(c, c._gameObject->ActiveInHierarchy());
  // On an inactive object nothing more happens until ActivateTree reaches the component.
  if (!c._gameObject->ActiveInHierarchy()) return;
  // Added to a live object: creation and enable run now, as they would for a new object.
  Ref<Component> r(&c);
  Start(c, r);
}

void ObjectModel::Start(Component& c, const Ref<Component>& alive) {
  if (!c._created) {
    // Set before the callback, so a nested activation from within OnCreate cannot run it a second
    // time.
    c._created = true;
    // Added before OnCreate, so a rest change made in that callback finds the waiting entry to
    // update.
    _liveList.Add(c);
    c.OnCreate();
    // alive is tested first because c may be gone after OnCreate. If only the object went
    // inactive, _created stays set and the next activation goes straight to Enable.
    if (!alive || !c._gameObject->ActiveInHierarchy()) return;
  }
  Enable(c, alive);
}

void ObjectModel::Enable(Component& c, const Ref<Component>& alive) {
  if (!c._enabled || c._enableCalled) return;
  c._enableCalled = true;
  c.OnEnable();
  // A component that switched itself off in OnEnable is queued all the same; RunFirstFrames passes
  // over it when it finds _enableCalled false.
  if (alive) QueueFirstFrame(c);
}

void ObjectModel::ActivateTree(GameObject& root) {
  // The list is a snapshot: components that these callbacks attach to active objects start through
  // OnComponentAttached instead.
  std::vector<Ref<Component>> list = InExecutionOrder(ActiveTreeObjects(root), false);
  for (auto& r : list) {
    Component* c = r.Get();
    if (c && c->_gameObject->ActiveInHierarchy()) Start(*c, r);
  }
}

void ObjectModel::DeactivateTree(GameObject& root, bool destroying) {
  std::vector<GameObject*> objects;
  objects.reserve(16);
  WalkTree(root, [&](GameObject& o) { objects.push_back(&o); }, ChildOrder::LastFirst);
  // Children before parents, later components before earlier ones: the reverse of activation.
  std::vector<Ref<Component>> list = InExecutionOrder(objects, true);
  for (auto& r : list) {
    Component* c = r.Get();
    if (!c) continue;
    // An earlier callback may have activated the object again, in which case the component stays
    // enabled.
    if (!destroying && c->_gameObject->ActiveInHierarchy()) continue;
    // Routines stop even on a component that is switched off; OnEnabledChanged makes no such call.
    if (c->_hadRoutines) _routines.StopRoutines(*c);
    if (c->_enableCalled) {
      c->_enableCalled = false;
      c->WakeFromRest();  // a rest ends with the disable: switched on again, it runs every frame
      c->OnDisable();
    }
  }
}

void ObjectModel::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  bool now = object.ActiveInHierarchy();
  // Switching an object below an inactive parent leaves its state in the hierarchy as it was, so
  // no callback runs.
  if (now == wasActiveInHierarchy) return;
  RefreshActive(object);  // before any callback, so look-ups from callbacks see the new state
  if (now) ActivateTree(object);
  else DeactivateTree(object, false);
}

void ObjectModel::OnEnabledChanged(Component& c) {
  // Before creation the switch has no effect of its own: Enable reads _enabled once Start gets
  // there.
  if (!c._created || !c._gameObject->ActiveInHierarchy()) return;
  if (c._enabled && !c._enableCalled) {
    Enable(c, Ref<Component>(&c));
  } else if (!c._enabled && c._enableCalled) {
    c._enableCalled = false;
    c.WakeFromRest();
    c.OnDisable();
  }
}

void ObjectModel::QueueFirstFrame(Component& c) {
  if (c._started || c._startQueued) return;
  c._startQueued = true;
  // The sort keys are taken now, while the component is at hand: the first-frame pass sorts the
  // queue without visiting every queued component once more just to read them.
  _firstFrameKeys.push_back({c._order, c._sequence, std::uint32_t(_firstFrameQueue.size())});
  // Pushed after its key, which took the queue's size as its place: with 3 queued, the key says 3
  // and the component lands at index 3. The two vectors must grow together.
  _firstFrameQueue.emplace_back(&c);
}

std::vector<GameObject*> ObjectModel::ActiveTreeObjects(GameObject& root) {
  // Depth first, parents before children, inactive subtrees left out: the order of activation.
  std::vector<GameObject*> objects;
  objects.reserve(16);
  WalkTree(root, [&](GameObject& o) {
    // Only the object's own flag is read: the walk has covered its ancestors up to root, and
    // callers make sure that root itself is active in the hierarchy.
    if (!o._activeSelf) return TreeStep::SkipChildren;
    objects.push_back(&o);
    return TreeStep::Descend;
  });
  return objects;
}

std::size_t ObjectModel::ComponentsBeyondTransforms(const std::vector<GameObject*>& objects) {
  std::size_t n = 0;
  // The one subtracted is the Transform that NewObject gives each object, so the size is at least
  // 1 and the subtraction cannot wrap.
  for (const GameObject* o : objects) n += o->_components.size() - 1;
  return n;
}

std::vector<Ref<Component>> ObjectModel::InExecutionOrder(const std::vector<GameObject*>& objects, bool reversed) {
  std::vector<Component*> components;
  components.reserve(ComponentsBeyondTransforms(objects));
  for (GameObject* o : objects)
    for (auto& c : o->_components)
      if (c.get() != o->_transform) components.push_back(c.get());
  // Reversed before the stable sort, so only ties turn round and lower orders still come first.
  // A(0), B(0), C(-5) gives C, A, B forwards and C, B, A reversed.
  if (reversed) std::reverse(components.begin(), components.end());
  std::vector<OrderKey> keys(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) keys[i] = {components[i]->_order, 0, std::uint32_t(i)};
  StableSortByOrder(keys);
  std::vector<Ref<Component>> list;
  list.reserve(keys.size());
  for (const OrderKey& k : keys) list.emplace_back(components[k.place]);
  return list;
}

// --- Copying ---

GameObject& ObjectModel::CopyTree(const GameObject& source, RemapTable& table,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  // Built outside every scene, so attaching components starts none of them; CopyInto activates the
  // finished tree.
  GameObject& copy = NewObject(source.Name(), nullptr);
  copy._tag = source._tag;
  copy._layer = source._layer;
  copy._activeSelf = source._activeSelf;
  const Transform& st = source.GetTransform();
  copy.Reserve(source._components.size() - 1, st.Children().size());
  copy.GetTransform().SetLocal(st.LocalPosition(), st.LocalRotation(), st.LocalScale());
  // Object and Transform both enter the table, so fields that refer to either one in the source
  // tree can be retargeted to the copy.
  table[&source] = &copy;
  table[&st] = &copy.GetTransform();
  try {
    CopyComponentsAndChildren(source, copy, table, pairs);
  } catch (...) {
    // This also frees the children attached so far. A child whose own copy failed was freed in its
    // nested call, before it was attached, so nothing is freed twice.
    FreeObject(copy);
    throw;
  }
  return copy;
}

void ObjectModel::CopyComponentsAndChildren(const GameObject& source, GameObject& copy, RemapTable& table,
                                       std::vector<std::pair<const Component*, Component*>>& pairs) {
  const Transform& st = source.GetTransform();
  for (auto& c : source._components) {
    if (c.get() == source._transform) continue;
    const Component& original = *c;
    const ComponentType* type = _registry.Find(original);
    if (!type)
      throw std::logic_error("cannot copy '" + source.Name() + "': its component type " + typeid(original).name() +
                             " is not registered");
    auto fresh = type->create();
    fresh->_enabled = c->_enabled;
    Component& attached = copy.AttachComponent(std::move(fresh));
    table[c.get()] = &attached;
    // Fields are copied from these pairs later: a reference to an object further on in the tree
    // can be resolved only once the whole tree is in the table.
    pairs.emplace_back(c.get(), &attached);
  }
  for (Transform* child : st.Children()) {
    GameObject& cc = CopyTree(child->GetGameObject(), table, pairs);
    // Children are appended in source order, so each copy gets the sibling index of its original.
    AttachChild(*copy._transform, *cc._transform);
    cc._transform->Invalidate();
  }
}

GameObject& ObjectModel::Instantiate(const GameObject& source, Transform* parent) {
  return CopyInto(source, parent, nullptr, nullptr);
}

GameObject& ObjectModel::Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent) {
  std::pair<Vec3, Quat> pose{position, rotation};
  return CopyInto(source, parent, nullptr, &pose);
}

GameObject& ObjectModel::Instantiate(const GameObject& source, Scene& scene) { return CopyInto(source, nullptr, &scene, nullptr); }

GameObject& ObjectModel::Instantiate(const GameObject& source, Scene& scene, Vec3 position, Quat rotation) {
  std::pair<Vec3, Quat> pose{position, rotation};
  return CopyInto(source, nullptr, &scene, &pose);
}

GameObject& ObjectModel::CopyInto(const GameObject& source, Transform* parent, Scene* scene,
                                  const std::pair<Vec3, Quat>* worldPose) {
  // Checked before anything is built, so a refusal leaves nothing to undo.
  if (scene && !_scenes.Contains(*scene)) throw std::logic_error("cannot copy '" + source.Name() + "' into a scene that is not loaded");
  RemapTable table;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject& copy = CopyTree(source, table, pairs);
  try {
    // Find gives a type for every pair, because CopyTree has already thrown for one that is not
    // registered.
    for (auto& [src, dst] : pairs)
      for (const FieldInfo& f : _registry.Find(*src)->fields) f.copy(*src, *dst, table);
  } catch (...) {
    // No parent or scene lists the copy yet, so it can be freed without unlinking.
    FreeObject(copy);
    throw;
  }
  copy._name = source._name + "(Clone)";
  // The copy joins its scene before any callback runs, so its components start there (physics bodies
  // in that scene's world), never in another scene first.
  if (parent) scene = parent->GetGameObject().GetScene();
  else if (!scene) scene = &_scenes.ActiveScene();
  if (parent) {
    AttachChild(*parent, *copy._transform);
    // The copy had no scene until now, so the listener is not told of a move.
    SetTreeScene(copy, scene);
    copy._transform->Invalidate();
  } else {
    PlaceRoot(copy, scene);
  }
  // Placed before the callbacks run, so creation callbacks see the final pose.
  if (worldPose) copy._transform->SetPositionAndRotation(worldPose->first, worldPose->second);
  if (copy.ActiveInHierarchy()) ActivateTree(copy);
  return copy;
}

// --- Destruction ---

void ObjectModel::Destroy(GameObject& object) {
  if (!object.IsAlive()) return;
  object._destroyScheduled = true;
  // Queued as a Ref: an object freed before the queue is processed reads empty there and is
  // skipped.
  _destroyObjects.emplace_back(&object);
}

void ObjectModel::Destroy(Component& component) {
  // The rest of the model reads _transform without a null check, so an object has to keep its
  // Transform for life.
  if (dynamic_cast<Transform*>(&component))
    throw std::logic_error("a Transform cannot be destroyed; destroy its object instead");
  if (!component.IsAlive()) return;
  component._destroyScheduled = true;
  _destroyComponents.emplace_back(&component);
}

void ObjectModel::DestroyImmediate(GameObject& object) { DestroyTreeNow(object); }

void ObjectModel::DestroyImmediate(Component& component) {
  if (dynamic_cast<Transform*>(&component))
    throw std::logic_error("a Transform cannot be destroyed; destroy its object instead");
  DestroyComponentNow(component);
}

void ObjectModel::PrefetchTree(const GameObject& root) {
  // The lines a teardown reads first: each object, its token and component list, the first lines of
  // each component and its token, and the list of children.
  constexpr int kObjectLines = 3, kComponentLines = 4;
  WalkTree(
      root,
      [](const GameObject& o) {
        PrefetchLines(&o, kObjectLines);
        o.PrefetchLifeToken();
        PrefetchLines(o._components.data(), 1);
        for (const auto& c : o._components) {
          PrefetchLines(c.get(), kComponentLines);
          c->PrefetchLifeToken();
        }
        PrefetchLines(o._transform->Children().data(), 1);
      },
      ChildOrder::LastFirst);
}

void ObjectModel::DestroyTreeNow(GameObject& root) {
  // A callback that destroys the same object again returns here instead of starting a second
  // teardown.
  if (root._beingDestroyed) return;
  Ref<GameObject> rootRef(&root);
  std::vector<Ref<GameObject>> objects;
  objects.reserve(16);
  std::size_t componentCount = 0;
  WalkTree(root, [&](GameObject& o) {
    o._beingDestroyed = true;
    objects.emplace_back(&o);
    componentCount += o._components.size();
  });
  if (root.ActiveInHierarchy()) DeactivateTree(root, true);
  // Gathered after the disable callbacks, so components that those added to or removed from the
  // tree's objects are accounted for; componentCount only sizes the reservation.
  std::vector<Ref<Component>> components;
  components.reserve(componentCount);
  for (auto& o : objects)
    if (GameObject* g = o.Get())
      for (auto& c : g->_components) components.emplace_back(c.get());
  for (auto& r : components) {
    Component* c = r.Get();
    if (!c) continue;
    if (c->_hadRoutines) _routines.CancelAll(*c);
    if (c->_created) {
      // Cleared before the call, so a nested destruction of the component does not run OnDestroy
      // again.
      c->_created = false;
      c->OnDestroy();
    }
  }
  // A callback may have freed the root, and then nothing below may touch it.
  if (!rootRef) return;
  // Unlinked first, because FreeObject leaves the parent's children and the scene's roots as they
  // are.
  if (root._transform->_parent) {
    DetachFromParent(*root._transform);
  } else {
    RemoveRoot(root);
  }
  FreeObject(root);
}

void ObjectModel::DestroyComponentNow(Component& c) {
  Ref<Component> r(&c);
  if (c._enableCalled) {
    c._enableCalled = false;
    c.WakeFromRest();
    c.OnDisable();
  }
  // OnDisable may have freed c, so it is not read again before this test; the same holds after
  // OnDestroy.
  if (!r) return;
  if (c._hadRoutines) _routines.CancelAll(c);
  if (c._created) {
    c._created = false;
    c.OnDestroy();
  }
  if (!r) return;
  // c has to leave the live list and the index before the erase below frees it.
  _liveList.Remove(c);
  _index.Remove(c);
  ++_structureVersion;
  GameObject& object = *c._gameObject;
  auto& list = object._components;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }));
  // A bit cannot simply be cleared, as another component may need it too, so the union is rebuilt:
  // with masks 1 and 3, removing the 3 leaves 1.
  object._contactCallbacks = 0;
  for (auto& other : list) object._contactCallbacks |= other->ContactCallbacks();
}

// Frees children first and runs no lifecycle callbacks; callers that want them run them
// beforehand. The object must already be out of its parent's children and its scene's roots.
void ObjectModel::FreeObject(GameObject& object) {
  std::vector<Transform*> children = object._transform->Children();
  for (Transform* t : children) FreeObject(t->GetGameObject());
  for (auto& c : object._components) {
    if (c->_hadRoutines) _routines.CancelAll(*c);
    _index.Remove(*c);
    ++_structureVersion;
    _liveList.Remove(*c);
  }
  if (object._ownedSlot < 0) return;
  const auto index = std::size_t(object._ownedSlot);
  object._ownedSlot = -1;
  // The last object fills the gap, so no others shift: freeing slot 1 of 5 moves the object from
  // slot 4 to slot 1 and updates its _ownedSlot.
  if (index != _objects.size() - 1) {
    std::swap(_objects[index], _objects.back());
    _objects[index]->_ownedSlot = int(index);
  }
  _objects.pop_back();  // frees the object and its components; their Refs read empty from now on
}

void ObjectModel::ProcessDestroyQueue() {
  // Callbacks may schedule more destruction, which the next round takes up. The limit of 64 rounds
  // stops an endless chain; what is left stays queued for the next call.
  for (int pass = 0; pass < 64 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++pass) {
    // Moved out first, so a Destroy from a callback appends to the emptied member and not to the
    // list being walked.
    auto objects = std::move(_destroyObjects);
    auto components = std::move(_destroyComponents);
    _destroyObjects.clear();
    _destroyComponents.clear();
    for (auto& r : components)
      if (Component* c = r.Get()) DestroyComponentNow(*c);
    for (auto& r : objects)
      if (GameObject* o = r.Get()) DestroyTreeNow(*o);
  }
}

// --- The live list ---

void ObjectModel::RunLivePhase(LivePhase phase) { _liveList.Run(phase); }

void ObjectModel::Compact() { _liveList.Compact(); }

void ObjectModel::RunFirstFrames() {
  // A component enabled by one of these callbacks is taken in the next round of the same call, up
  // to 64 rounds; the rest stays queued.
  for (int pass = 0; pass < 64 && !_firstFrameQueue.empty(); ++pass) {
    auto queue = std::move(_firstFrameQueue);
    // Taken together with the queue, since each key's place is an index into exactly that queue.
    auto keys = std::move(_firstFrameKeys);
    _firstFrameQueue.clear();
    _firstFrameKeys.clear();
    // Components destroyed since they were queued are skipped below.
    SortByOrderThenSequence(keys);
    WalkAhead(
        keys.size(), [&](std::size_t k) { queue[keys[k].place].Prefetch(); },
        [&](std::size_t i) {
          Component* c = queue[keys[i].place].Get();
          if (!c) return;
          // Cleared even if the component is skipped below; otherwise QueueFirstFrame would refuse
          // it from then on.
          c->_startQueued = false;
          if (c->_started || !c->_enableCalled) return;  // a later enable queues it again
          // From here on LiveComponents::Visit lets the live phases call the component.
          c->_started = true;
          c->OnFirstFrame();
        });
  }
}

}  // namespace engine
