#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
Engine::Engine() = default;

Engine::~Engine() {
  // Scenes first, so components see their disable and destruction callbacks while systems exist.
  UnloadAllScenes();
  while (!_objects.empty()) {
    GameObject& o = *_objects.back();
    // Templates: free whole trees from their roots.
    GameObject* root = &o.GetTransform().Root().GetGameObject();
    FreeObject(*root);
  }
}

KeyValueStore& Engine::GetStore() const {
  if (!_store) throw std::logic_error("no key-value store has been set on the engine");
  return *_store;
}
void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { _store = std::move(store); }

// --- Objects ---

GameObject& Engine::NewObject(std::string name, Scene* scene) {
  std::unique_ptr<GameObject> obj(new GameObject(*this, std::move(name), nullptr));
  GameObject& ref = *obj;
  _objectIndex[&ref] = _objects.size();
  _objects.push_back(std::move(obj));
  auto t = std::make_unique<Transform>();
  t->_gameObject = &ref;
  t->_sequence = _nextSequence++;
  ref._transform = t.get();
  ref._components.push_back(std::move(t));
  if (scene) PlaceRoot(ref, scene);
  return ref;
}

GameObject& Engine::CreateObject(std::string name, Scene* scene) {
  Scene& s = scene ? *scene : _scenes.ActiveScene();
  return NewObject(std::move(name), &s);
}

GameObject& Engine::CreateObject(std::string name, Transform& parent) {
  GameObject& obj = NewObject(std::move(name), parent.GetGameObject().GetScene());
  obj.GetTransform().SetParent(&parent, false);
  return obj;
}

GameObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr); }

void Engine::PlaceRoot(GameObject& object, Scene* scene) {
  SetTreeScene(object, scene);
  if (scene) scene->_roots.push_back(&object);
}

void Engine::RemoveRoot(GameObject& object) {
  if (Scene* s = object._scene) std::erase(s->_roots, &object);
}

void Engine::SetTreeScene(GameObject& root, Scene* scene) {
  Scene* old = root._scene;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->_scene = scene;
    for (Transform* c : o->_transform->Children()) stack.push_back(&c->GetGameObject());
  }
  if (old && scene && old != scene)
    for (auto& s : _systems) s->OnObjectMovedToScene(root, *old, *scene);
}

std::vector<GameObject*> Engine::AllRoots() const {
  std::vector<GameObject*> out;
  for (auto& s : _scenes.LoadedScenes())
    if (s->IsLoaded()) out.insert(out.end(), s->Roots().begin(), s->Roots().end());
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (GameObject* root : AllRoots()) {
    std::vector<const GameObject*> objects;
    root->CollectChildren(objects, false);
    for (const GameObject* o : objects)
      if (o->CompareTag(tag) && o->ActiveInHierarchy()) return const_cast<GameObject*>(o);
  }
  return nullptr;
}

// --- Lifecycle ---

void Engine::OnComponentAttached(Component& c) {
  c._sequence = _nextSequence++;
  c._order = c.ExecutionOrder();
  if (!c._gameObject->ActiveInHierarchy()) return;
  // Added to a live object: creation and enable run now, as they would for a new object.
  Ref<Component> r(&c);
  c._created = true;
  c._slot = -2;
  _newLive.push_back(&c);
  c.OnCreate();
  if (r && c._enabled && !c._enableCalled && c._gameObject->ActiveInHierarchy()) {
    c._enableCalled = true;
    c.OnEnable();
    if (r) QueueFirstFrame(c);
  }
}

void Engine::ActivateTree(GameObject& root) {
  std::vector<Ref<Component>> list;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->_activeSelf) continue;
    for (auto& c : o->_components)
      if (c.get() != o->_transform) list.emplace_back(c.get());
    auto& children = o->_transform->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  std::stable_sort(list.begin(), list.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    return a.Get()->_order < b.Get()->_order;
  });
  for (auto& r : list) {
    Component* c = r.Get();
    if (!c || !c->_gameObject->ActiveInHierarchy()) continue;
    if (!c->_created) {
      c->_created = true;
      c->_slot = -2;
      _newLive.push_back(c);
      c->OnCreate();
      if (!r || !c->_gameObject->ActiveInHierarchy()) continue;
    }
    if (c->_enabled && !c->_enableCalled) {
      c->_enableCalled = true;
      c->OnEnable();
      if (r) QueueFirstFrame(*c);
    }
  }
}

void Engine::DeactivateTree(GameObject& root, bool destroying) {
  std::vector<Ref<Component>> list;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->_components)
      if (c.get() != o->_transform) list.emplace_back(c.get());
    for (Transform* t : o->_transform->Children()) stack.push_back(&t->GetGameObject());
  }
  // Children before parents, later components before earlier ones: the reverse of activation.
  std::reverse(list.begin(), list.end());
  std::stable_sort(list.begin(), list.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    return a.Get()->_order < b.Get()->_order;
  });
  for (auto& r : list) {
    Component* c = r.Get();
    if (!c) continue;
    if (!destroying && c->_gameObject->ActiveInHierarchy()) continue;
    _routines.StopRoutines(*c);
    if (c->_enableCalled) {
      c->_enableCalled = false;
      c->OnDisable();
    }
  }
}

void Engine::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  bool now = object.ActiveInHierarchy();
  if (now == wasActiveInHierarchy) return;
  if (now) ActivateTree(object);
  else DeactivateTree(object, false);
}

void Engine::OnEnabledChanged(Component& c) {
  if (!c._created || !c._gameObject->ActiveInHierarchy()) return;
  if (c._enabled && !c._enableCalled) {
    c._enableCalled = true;
    Ref<Component> r(&c);
    c.OnEnable();
    if (r) QueueFirstFrame(c);
  } else if (!c._enabled && c._enableCalled) {
    c._enableCalled = false;
    c.OnDisable();
  }
}

void Engine::QueueFirstFrame(Component& c) {
  if (c._started || c._startQueued) return;
  c._startQueued = true;
  _firstFrameQueue.emplace_back(&c);
}

// --- Copying ---

GameObject& Engine::CopyTree(const GameObject& source, RemapTable& table,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject& copy = NewObject(source.Name(), nullptr);
  copy._tag = source._tag;
  copy._layer = source._layer;
  copy._activeSelf = source._activeSelf;
  const Transform& st = source.GetTransform();
  copy.GetTransform().SetLocal(st.LocalPosition(), st.LocalRotation(), st.LocalScale());
  table[&source] = &copy;
  table[&st] = &copy.GetTransform();
  try {
    CopyComponentsAndChildren(source, copy, table, pairs);
  } catch (...) {
    FreeObject(copy);
    throw;
  }
  return copy;
}

void Engine::CopyComponentsAndChildren(const GameObject& source, GameObject& copy, RemapTable& table,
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
    pairs.emplace_back(c.get(), &attached);
  }
  for (Transform* child : st.Children()) {
    GameObject& cc = CopyTree(child->GetGameObject(), table, pairs);
    cc._transform->_parent = copy._transform;
    copy._transform->_children.push_back(cc._transform);
    cc._transform->Invalidate();
  }
}

GameObject& Engine::Instantiate(const GameObject& source, Transform* parent) { return CopyInto(source, parent, nullptr); }

GameObject& Engine::Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent) {
  std::pair<Vec3, Quat> pose{position, rotation};
  return CopyInto(source, parent, &pose);
}

GameObject& Engine::CopyInto(const GameObject& source, Transform* parent, const std::pair<Vec3, Quat>* worldPose) {
  RemapTable table;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject& copy = CopyTree(source, table, pairs);
  try {
    for (auto& [src, dst] : pairs)
      for (const FieldInfo& f : _registry.Find(*src)->fields) f.copy(*src, *dst, table);
  } catch (...) {
    FreeObject(copy);
    throw;
  }
  copy._name = source._name + "(Clone)";
  Scene* scene = parent ? parent->GetGameObject().GetScene() : &_scenes.ActiveScene();
  if (parent) {
    SetTreeScene(copy, scene);
    copy._transform->_parent = parent;
    parent->_children.push_back(copy._transform);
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

void Engine::Destroy(GameObject& object) {
  if (!object.IsAlive()) return;
  object._destroyScheduled = true;
  _destroyObjects.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component))
    throw std::logic_error("a Transform cannot be destroyed; destroy its object instead");
  if (!component.IsAlive()) return;
  component._destroyScheduled = true;
  _destroyComponents.emplace_back(&component);
}

void Engine::DestroyImmediate(GameObject& object) { DestroyTreeNow(object); }

void Engine::DestroyImmediate(Component& component) {
  if (dynamic_cast<Transform*>(&component))
    throw std::logic_error("a Transform cannot be destroyed; destroy its object instead");
  DestroyComponentNow(component);
}

void Engine::DestroyTreeNow(GameObject& root) {
  if (root._beingDestroyed) return;
  Ref<GameObject> rootRef(&root);
  std::vector<Ref<GameObject>> objects;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->_beingDestroyed = true;
    objects.emplace_back(o);
    auto& children = o->_transform->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  if (root.ActiveInHierarchy()) DeactivateTree(root, true);
  std::vector<Ref<Component>> components;
  for (auto& o : objects)
    if (GameObject* g = o.Get())
      for (auto& c : g->_components) components.emplace_back(c.get());
  for (auto& r : components) {
    Component* c = r.Get();
    if (!c) continue;
    _routines.CancelAll(*c);
    if (c->_created) {
      c->_created = false;
      c->OnDestroy();
    }
  }
  if (!rootRef) return;
  if (Transform* p = root._transform->_parent) {
    std::erase(p->_children, root._transform);
    root._transform->_parent = nullptr;
  } else {
    RemoveRoot(root);
  }
  FreeObject(root);
}

void Engine::DestroyComponentNow(Component& c) {
  Ref<Component> r(&c);
  if (c._enableCalled) {
    c._enableCalled = false;
    c.OnDisable();
  }
  if (!r) return;
  _routines.CancelAll(c);
  if (c._created) {
    c._created = false;
    c.OnDestroy();
  }
  if (!r) return;
  if (c._slot >= 0) {
    _live[c._slot] = nullptr;
    _liveHoles = true;
  } else if (c._slot == -2) {
    std::erase(_newLive, &c);
  }
  auto& list = c._gameObject->_components;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }));
}

void Engine::FreeObject(GameObject& object) {
  std::vector<Transform*> children = object._transform->Children();
  for (Transform* t : children) FreeObject(t->GetGameObject());
  for (auto& c : object._components) {
    _routines.CancelAll(*c);
    if (c->_slot >= 0) {
      _live[c->_slot] = nullptr;
      _liveHoles = true;
    } else if (c->_slot == -2) {
      std::erase(_newLive, c.get());
    }
  }
  auto it = _objectIndex.find(&object);
  if (it == _objectIndex.end()) return;
  std::size_t index = it->second;
  _objectIndex.erase(it);
  if (index != _objects.size() - 1) {
    std::swap(_objects[index], _objects.back());
    _objectIndex[_objects[index].get()] = index;
  }
  _objects.pop_back();  // frees the object and its components; their Refs read empty from now on
}

void Engine::ProcessDestroyQueue() {
  for (int pass = 0; pass < 64 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++pass) {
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

void Engine::MergeNewComponents() {
  if (_liveHoles) Compact();
  if (_newLive.empty()) return;
  auto byOrder = [](const Component* a, const Component* b) {
    return a->_order != b->_order ? a->_order < b->_order : a->_sequence < b->_sequence;
  };
  std::vector<Component*> fresh = std::move(_newLive);
  _newLive.clear();
  std::sort(fresh.begin(), fresh.end(), byOrder);
  std::vector<Component*> merged;
  merged.reserve(_live.size() + fresh.size());
  std::merge(_live.begin(), _live.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), byOrder);
  _live = std::move(merged);
  for (std::size_t i = 0; i < _live.size(); ++i) _live[i]->_slot = int(i);
}

void Engine::Compact() {
  if (!_liveHoles) return;
  std::erase(_live, nullptr);
  for (std::size_t i = 0; i < _live.size(); ++i) _live[i]->_slot = int(i);
  _liveHoles = false;
}

template <class F>
void Engine::ForEachLive(F&& f) {
  MergeNewComponents();
  const std::size_t n = _live.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = _live[i];
    if (c && c->_started && c->_enableCalled) f(*c);
  }
}

void Engine::RunFirstFrames() {
  for (int pass = 0; pass < 64 && !_firstFrameQueue.empty(); ++pass) {
    auto queue = std::move(_firstFrameQueue);
    _firstFrameQueue.clear();
    std::stable_sort(queue.begin(), queue.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      const Component* x = a.Get();
      const Component* y = b.Get();
      if (!x || !y) return bool(x) && !y;
      return x->_order != y->_order ? x->_order < y->_order : x->_sequence < y->_sequence;
    });
    for (auto& r : queue) {
      Component* c = r.Get();
      if (!c) continue;
      c->_startQueued = false;
      if (c->_started || !c->_enableCalled) continue;  // a later enable queues it again
      c->_started = true;
      c->OnFirstFrame();
    }
  }
}

// --- Frame loop ---

void Engine::AddStartupHook(std::function<void(Engine&)> hook) {
  if (_startupHooksRan) throw std::logic_error("start-up hooks must be added before the engine starts");
  _startupHooks.push_back(std::move(hook));
}

void Engine::Start() {
  if (_started) return;
  _started = true;
  _startupHooksRan = true;
  for (auto& hook : _startupHooks) hook(*this);
  if (_scenes.SceneCountInBuildSettings() > 0 && !_scenes.HasPendingLoad()) _scenes.LoadSceneImmediate(0);
  else _scenes.ProcessPendingLoad();
}

void Engine::Step(float frameTime) {
  if (!_started) Start();
  if (!(frameTime >= 0) || !std::isfinite(frameTime)) throw std::invalid_argument("frame time must be a finite number >= 0");
  _time._deltaTime = frameTime;
  _time._time += frameTime;
  ++_time._frameCount;

  _phase = Phase::Input;
  _frameEvents.clear();
  if (_inputSource) _inputSource->Poll(_time._frameCount, _time._time, _frameEvents);
  _input.BeginFrame(_frameEvents);

  _phase = Phase::FirstFrame;
  RunFirstFrames();

  _phase = Phase::FixedStep;
  const double fixed = _time._fixedDeltaTime;
  _time._fixedAccumulator += frameTime;
  int steps = 0;
  while (_time._fixedAccumulator + 1e-7 >= fixed) {
    if (steps == _time._maxFixedSteps) {
      _time._fixedAccumulator = std::fmod(_time._fixedAccumulator, fixed);  // drop what a slow frame cannot catch up
      break;
    }
    _time._fixedAccumulator -= fixed;
    ++steps;
    _time._inFixedStep = true;
    ForEachLive([](Component& c) { c.OnFixedStep(); });
    for (auto& s : _systems) s->OnFixedStep(float(fixed));
    _time._inFixedStep = false;
  }
  if (_time._fixedAccumulator < 0) _time._fixedAccumulator = 0;

  _phase = Phase::BeforeFrameSteps;
  for (auto& s : _systems) s->OnBeforeFrameSteps();

  _phase = Phase::FrameSteps;
  ForEachLive([](Component& c) { c.OnEveryFrame(); });

  _phase = Phase::AfterFrameSteps;
  for (auto& s : _systems) s->OnAfterFrameSteps();
  _phase = Phase::Routines;
  _routines.RunDue();

  _phase = Phase::AfterAllUpdates;
  ForEachLive([](Component& c) { c.OnAfterAllUpdates(); });

  _phase = Phase::EndOfFrame;
  ProcessDestroyQueue();
  _scenes.ProcessPendingLoad();
  Compact();
  _phase = Phase::Idle;
}

void Engine::RunFrames(int frames, float frameTime) {
  for (int i = 0; i < frames; ++i) Step(frameTime);
}

void Engine::UnloadAllScenes() {
  while (!_scenes._scenes.empty()) _scenes.UnloadScene(*_scenes._scenes.back());
}

}  // namespace engine
