/*
 * Loads, saves and runs a call that is stored as a target reference and an operation name. Loading
 * checks the name against the operations of the target's registered type, and invoking passes the
 * name to the registry again at each call.
 */
#include "engine/data/OperationBinding.h"

namespace engine {

bool OperationBinding::Invoke(const ComponentRegistry& registry) const {
  Component* c = target.Get();
  return c && registry.Invoke(*c, operation);
}

void FieldCodec<OperationBinding>::Load(const Json& j, OperationBinding& v, FieldLoadContext& ctx) {
  if (!j.is_object()) throw FieldError(std::string("expected {\"target\": ..., \"operation\": ...}, got ") + j.type_name());
  // Unknown keys are refused before missing ones, so a misspelt "operaton" is itself named in the
  // error.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "operation") throw FieldError("unknown field '" + it.key() + "'");
  if (!j.contains("target")) throw FieldError("target: missing");
  if (!j.contains("operation")) throw FieldError("operation: missing");
  // Filled apart from `v`, which stays unchanged if anything below throws.
  OperationBinding out;
  try {
    FieldCodec<Ref<Component>>::Load(j["target"], out.target, ctx);
  } catch (const FieldError& e) {
    throw FieldError(std::string("target: ") + e.what());
  }
  try {
    FieldCodec<std::string>::Load(j["operation"], out.operation, ctx);
  } catch (const FieldError& e) {
    throw FieldError(std::string("operation: ") + e.what());
  }
  const ComponentRegistry* registry = ctx.Registry();
  // With a null target or no registry in the context, the name is accepted unchecked; Invoke
  // returns false while the target is null.
  if (Component* c = out.target.Get(); c && registry) {
    const ComponentType* type = registry->Find(*c);
    // An unregistered target type fails here too, with "the target" standing in for its name.
    if (!type || !type->operations.count(out.operation)) {
      std::string known;
      if (type)
        for (auto& [name, op] : type->operations) known += (known.empty() ? "" : ", ") + name;
      throw FieldError("operation: " + std::string(type ? type->name : "the target") + " has no operation '" +
                       out.operation + "'" + (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
    }
  }
  v = std::move(out);
}

Json FieldCodec<OperationBinding>::Save(const OperationBinding& v, FieldSaveContext& ctx) {
  return Json{{"target", FieldCodec<Ref<Component>>::Save(v.target, ctx)}, {"operation", v.operation}};
}

}  // namespace engine
