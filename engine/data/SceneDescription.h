#pragma once
// Internal to engine/data: a scene or template file as the expander reads it and the builder builds
// it. A description tree holds every object and component with its values still as JSON, each with
// its place in a file, so a problem found later is reported where it was written.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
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
  std::string rootLocal;
  std::string rootFull;
  std::string prefix;
  std::string Resolve(const std::string& id) const {
    if (!rootLocal.empty()) {
      if (id == rootLocal) return rootFull;
      if (id.size() > rootLocal.size() && id.compare(0, rootLocal.size(), rootLocal) == 0 && id[rootLocal.size()] == '/')
        return rootFull + id.substr(rootLocal.size());
    }
    return prefix + id;
  }
};

struct FieldValue {
  const Json* value = nullptr;
  std::shared_ptr<const Scope> scope;  // references in the value resolve here
  Where where;
};

struct ComponentDesc {
  std::string type;
  std::string fullId;
  bool enabled = true;
  Where where;
  std::vector<std::pair<std::string, FieldValue>> fields;
};

struct ObjectDesc {
  std::string fullId;
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Vec3 rotation{0};
  Vec3 scale{1};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  Where where;
  std::string path;
};

// Thrown by reference look-ups that hit an object which already failed: its own error says enough.
struct AlreadyReported {};

class Reporter {
 public:
  explicit Reporter(std::vector<SceneLoadError>& errors) : _errors(errors) {}
  void Add(const Where& w, const std::string& path, const std::string& component, const std::string& field,
           const std::string& message) {
    _errors.push_back(SceneLoadError{w.doc ? w.doc->displayPath : "", w.doc ? w.doc->LineOf(w.value) : 0, path,
                                     component, field, message});
  }
  std::vector<SceneLoadError>& All() { return _errors; }

 private:
  std::vector<SceneLoadError>& _errors;
};

inline std::string JoinPath(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace engine::detail
