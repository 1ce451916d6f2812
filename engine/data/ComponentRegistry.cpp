/*
 * Keeps the component types and finds them by name or by C++ class. AddType stores each
 * ComponentType once in _types and enters its address in both maps, which the Find overloads read.
 * Invoke goes from a component to its type and runs an operation by name.
 */
#include "engine/data/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

ComponentType& ComponentRegistry::AddType(std::string name, std::type_index type,
                                          std::function<std::unique_ptr<Component>()> create) {
  // All checks come before the first change, so a refused registration leaves the registry as it
  // was.
  if (name.empty()) throw std::invalid_argument("component registry: a component type needs a name");
  if (_byName.count(name)) throw std::logic_error("component registry: '" + name + "' is registered twice");
  if (_byType.count(type))
    throw std::logic_error("component registry: the class registered as '" + name + "' is already registered as '" +
                           _byType.at(type)->name + "'");
  auto owned = std::make_unique<ComponentType>();
  owned->name = std::move(name);
  owned->type = type;
  owned->create = std::move(create);
  // The maps point at the heap object, whose address stays the same when _types grows. `name` has
  // been moved from by now, so t.name is the key.
  ComponentType& t = *owned;
  _types.push_back(std::move(owned));
  _byName.emplace(t.name, &t);
  _byType.emplace(type, &t);
  return t;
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
  const ComponentType* type = Find(c);
  // An unregistered class and an unknown operation both give false; exceptions from the operation
  // itself pass through.
  if (!type) return false;
  auto it = type->operations.find(operation);
  if (it == type->operations.end()) return false;
  it->second(c);
  return true;
}

}  // namespace engine
