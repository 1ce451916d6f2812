#pragma once
// Internal to engine/data: a scene or template file as the expander reads it and the builder builds
// it. A description tree holds every object and component with its values still as JSON, each with
// its place in a file, so a problem found later is reported where it was written.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MonotonicArena.h"
#include "engine/scene/FieldCodec.h"
#include "engine/data/JsonDocument.h"
#include "engine/data/SceneLoadError.h"

namespace engine::detail {

// Where a value sits: its file and the value itself (the line comes from the document).
struct Where {
  const JsonDocument* doc = nullptr;
  const Json* value = nullptr;
};

// Ids are local to their file. Objects of a template instance get ids under the instance's id
// ("ball1/trail"); the template's root takes the instance's id itself.
struct Scope {
  std::string_view rootLocal;
  std::string_view rootFull;
  std::string_view prefix;
  /// The full id of `id` written in this scope, into `out`.
  void Resolve(std::string_view id, std::string& out) const {
    if (!rootLocal.empty()) {
      if (id == rootLocal) {
        out.assign(rootFull);
        return;
      }
      if (id.size() > rootLocal.size() && id.compare(0, rootLocal.size(), rootLocal) == 0 && id[rootLocal.size()] == '/') {
        out.assign(rootFull);
        out.append(id.substr(rootLocal.size()));
        return;
      }
    }
    out.assign(prefix);
    out.append(id);
  }
  std::string Resolve(std::string_view id) const {
    std::string out;
    Resolve(id, out);
    return out;
  }
};

// A description's text (ids, names, paths) lies in the file's JSON or in the arena the description was
// made in; both outlive it.
struct FieldValue {
  const Json* value = nullptr;
  const Scope* scope = nullptr;  // references in the value resolve here
  Where where;
};

struct ComponentDesc {
  explicit ComponentDesc(MonotonicArena& arena) : fields(ArenaAllocator<std::pair<std::string_view, FieldValue>>(arena)) {}
  std::string_view type;
  std::string_view fullId;
  std::uint32_t idEntry = ~std::uint32_t(0);  // the full id's entry in the build's id table
  bool enabled = true;
  Where where;
  ArenaVector<std::pair<std::string_view, FieldValue>> fields;
};

struct ObjectDesc {
  explicit ObjectDesc(MonotonicArena& arena)
      : components(ArenaAllocator<ComponentDesc>(arena)), children(ArenaAllocator<ObjectDesc>(arena)) {}
  std::string_view fullId;
  std::uint32_t idEntry = ~std::uint32_t(0);  // the full id's entry in the build's id table
  std::string_view name;
  std::string_view tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Vec3 rotation{0};
  Vec3 scale{1};
  ArenaVector<ComponentDesc> components;
  ArenaVector<ObjectDesc> children;
  Where where;
  std::string_view path;
};

using ObjectDescs = ArenaVector<ObjectDesc>;

// Thrown by reference look-ups that hit an object which already failed: its own error says enough.
struct AlreadyReported {};

class Reporter {
 public:
  explicit Reporter(std::vector<SceneLoadError>& errors) : _errors(errors) {}
  void Add(const Where& w, std::string_view path, std::string_view component, std::string_view field,
           const std::string& message) {
    _errors.push_back(SceneLoadError{w.doc ? w.doc->displayPath : "", w.doc ? w.doc->LineOf(w.value) : 0, std::string(path),
                                     std::string(component), std::string(field), message});
  }
  std::vector<SceneLoadError>& All() { return _errors; }

 private:
  std::vector<SceneLoadError>& _errors;
};

inline std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace engine::detail
