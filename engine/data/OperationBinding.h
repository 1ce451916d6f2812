#pragma once
// A call of a component's public operation by name, set in scene data: what a button runs when
// clicked. Scene files write it as {"target": {"ref": "id", "component": "Type"}, "operation": "Name"};
// loading checks that the target's type has the operation.
#include <string>
#include <tuple>

#include "engine/data/ComponentRegistry.h"

namespace engine {

struct OperationBinding {
  Ref<Component> target;
  std::string operation;

  static auto Fields() {
    return std::tuple{Member("target", &OperationBinding::target), Member("operation", &OperationBinding::operation)};
  }
  /// Calls the operation on the target; false when the target is gone or has no such operation.
  bool Invoke(const ComponentRegistry& registry) const;
};

template <>
struct FieldCodec<OperationBinding> {
  static std::string TypeName() { return "operation binding"; }
  static void Load(const Json& j, OperationBinding& v, FieldLoadContext& ctx);
  static Json Save(const OperationBinding& v, FieldSaveContext& ctx);
  static void Remap(OperationBinding& v, const RemapTable& table) { FieldCodec<Ref<Component>>::Remap(v.target, table); }
};

}  // namespace engine
