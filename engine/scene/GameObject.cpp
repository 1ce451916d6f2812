/*
 * Keeps an object's own active flag and component list, and works out from its ancestors whether
 * it counts as active. Changes are made here first and then reported to the ObjectModel. Lookups
 * through a tree share one walk, FindInTree.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/scene/ObjectModel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TreeWalk.h"

namespace engine {

GameObject::GameObject(ObjectModel& model, std::string name, Scene* scene)
    : _model(&model), _engine(&model.GetEngine()), _name(std::move(name)), _scene(scene) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " of '" + _name + "' is not in 0..31");
  _layer = layer;
}

bool GameObject::ActiveInHierarchy() const {
  if (!_scene || !_scene->IsLoaded()) return false;
  return ActiveForLookup(false);
}

// Unlike ActiveInHierarchy this asks nothing of the scene, so lookups also work on templates and
// in scenes not yet loaded.
bool GameObject::ActiveForLookup(bool includeInactive) const {
  if (includeInactive) return true;
  for (const Transform* t = _transform; t; t = t->Parent())
    if (!t->GetGameObject()._activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  // Must be read before the flag changes, as the old state cannot be worked out afterwards. Under
  // an inactive parent it is false whichever way the flag goes.
  bool was = ActiveInHierarchy();
  _activeSelf = active;
  // On a template only the flag changes.
  if (_scene) _model->OnActiveChanged(*this, was);
}

void GameObject::Reserve(std::size_t components, std::size_t children) {
  _components.reserve(_components.size() + components);
  _transform->_children.reserve(_transform->_children.size() + children);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  if (!component) throw std::invalid_argument("AttachComponent: no component given");
  if (dynamic_cast<Transform*>(component.get()) && _transform)
    throw std::logic_error("'" + _name + "' already has a Transform");
  // The back pointers must be in place before OnComponentAttached, which may run callbacks that
  // use them.
  component->_gameObject = this;
  component->_transform = _transform;
  component->_engine = _engine;
  Component& ref = *component;
  _contactCallbacks |= component->ContactCallbacks();
  _components.push_back(std::move(component));
  _model->OnComponentAttached(ref);
  return ref;
}

void GameObject::CollectChildren(std::vector<const GameObject*>& out, bool includeInactive) const {
  FindInTree(includeInactive, [](const GameObject& o, void* list) {
    static_cast<std::vector<const GameObject*>*>(list)->push_back(&o);
    return false;
  }, &out);
}

const GameObject* GameObject::FindInTree(bool includeInactive, bool (*found)(const GameObject&, void*), void* context) const {
  // Checks the ancestors once; below this object the walk needs only each object's own flag.
  if (!ActiveForLookup(includeInactive)) return nullptr;
  return WalkTree(*this, [&](const GameObject& o) {
    if (!includeInactive && !o._activeSelf) return TreeStep::SkipChildren;
    return found(o, context) ? TreeStep::Stop : TreeStep::Descend;
  });
}

}  // namespace engine
