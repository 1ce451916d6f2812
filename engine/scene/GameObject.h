#pragma once
// A scene object: name, tag, layer, active flag, a Transform and an ordered list of components.
// Objects are owned by the object model (ObjectModel.h); create them through it or the Engine
// (CreateObject, Instantiate).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class ObjectModel;
class Scene;
class Transform;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  /// Layer index 0..31.
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  /// The object's own active flag.
  bool ActiveSelf() const { return _activeSelf; }
  /// Active itself and all its ancestors, and in a loaded scene.
  bool ActiveInHierarchy() const;
  /// Activates or deactivates the object; runs the enable/creation or disable callbacks of the
  /// components whose activity changes.
  void SetActive(bool active);
  /// True from the moment the object's destruction begins (before its disable callbacks run).
  bool IsBeingDestroyed() const { return _beingDestroyed; }

  Transform& GetTransform() const { return *_transform; }
  /// The scene the object belongs to; nullptr for templates, which live outside every scene.
  Scene* GetScene() const { return _scene; }
  bool IsTemplate() const { return _scene == nullptr; }
  Engine& GetEngine() const { return *_engine; }

  /// Adds a component; if the object is active in a loaded scene its creation and enable callbacks run now.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = MakeComponent<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
  }
  /// Adds an already constructed component (used by the registry's factories and copying).
  Component& AttachComponent(std::unique_ptr<Component> component);
  /// Makes room for more components and children, for a builder that adds them one by one.
  void Reserve(std::size_t components, std::size_t children);

  /// First component of type T (or derived) on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if constexpr (std::is_final_v<T>) {
        // No class derives from T: comparing the exact type is enough, and cheaper than a cast.
        const Component& component = *c;
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants, depth first, this object first. Without
  /// includeInactive, objects that are not active in the hierarchy are skipped.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Every T on this object and its descendants, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  /// The ContactCallback bits of all its components together: contact delivery passes over an object
  /// none of whose components listens.
  std::uint8_t ContactCallbacks() const { return _contactCallbacks; }

 private:
  friend class Component;
  friend class ObjectModel;
  friend class Transform;
  GameObject(ObjectModel& model, std::string name, Scene* scene);
  bool ActiveForLookup(bool includeInactive) const;
  void CollectChildren(std::vector<const GameObject*>& out, bool includeInactive) const;
  /// The first of this object and its descendants (depth first) for which `found(object, context)`
  /// holds, or nullptr. Inactive subtrees are skipped unless asked for.
  const GameObject* FindInTree(bool includeInactive, bool (*found)(const GameObject&, void*), void* context = nullptr) const;

  ObjectModel* _model;
  Engine* _engine;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _beingDestroyed = false;
  int _ownedSlot = -1;  // place in the object model's list of owned objects
  std::uint8_t _contactCallbacks = 0;
  Scene* _scene;
  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  const GameObject* o = FindInTree(includeInactive, [](const GameObject& g, void*) { return g.GetComponent<T>() != nullptr; });
  return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<const GameObject*> objects;
  CollectChildren(objects, includeInactive);
  std::vector<T*> out;
  for (auto* o : objects)
    for (auto& c : o->_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
