/*
 * Stores component type descriptions and finds them by name or class, which Invoke uses to run an
 * operation by name. The descriptions are held by unique_ptr, so the pointers in both maps stay
 * valid as the list grows.
 */
#include "engine/scene/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

ComponentType& ComponentRegistry::AddType(std::string name, std::type_index type,
                                          std::function<std::unique_ptr<Component>()> create) {
  // Checked before anything is stored, so a duplicate leaves the registry unchanged.
  if (_byName.count(name)) throw std::logic_error("component type '" + name + "' is registered twice");
  auto t = std::make_unique<ComponentType>();
  t->name = std::move(name);
  t->type = type;
  t->create = std::move(create);
  ComponentType& ref = *t;
  // The key comes from the stored description, as `name` has been moved from.
  _byName[ref.name] = &ref;
  _byType[type] = &ref;
  _types.push_back(std::move(t));
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

bool ComponentRegistry::Invoke(Component& c, std::string_view operation) const {
  // Looks up the object's exact runtime class, so operations registered for a base class are not
  // found through a derived one.
  const ComponentType* t = Find(c);
  if (!t) return false;
  auto it = t->operations.find(operation);
  if (it == t->operations.end()) return false;
  it->second(c);
  return true;
}

}  // namespace engine
