#include "engine/data/SceneBuilder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/JsonDocument.h"
#include "engine/data/JsonFieldValue.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine::detail {

namespace fs = std::filesystem;

std::string ResolveAssetPath(const std::string& path, const std::string& assetRoot) {
  fs::path p(path);
  if (p.is_relative() && !assetRoot.empty()) p = fs::path(assetRoot) / p;
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal().generic_string();
}

std::string DisplayPath(const std::string& absPath, const std::string& assetRoot) {
  if (assetRoot.empty()) return absPath;
  std::string root = ResolveAssetPath(".", assetRoot);
  if (!root.empty() && root.back() == '/') root.pop_back();
  if (absPath.size() > root.size() && absPath.compare(0, root.size(), root) == 0 && absPath[root.size()] == '/')
    return absPath.substr(root.size() + 1);
  return absPath;
}

namespace {

// Where a value sits: its file and JSON pointer (the line comes from the document).
struct Where {
  const JsonDocument* doc = nullptr;
  std::string pointer;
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
    _errors.push_back(SceneLoadError{w.doc ? w.doc->displayPath : "", w.doc ? w.doc->LineOf(w.pointer) : 0, path,
                                     component, field, message});
  }
  std::vector<SceneLoadError>& All() { return _errors; }

 private:
  std::vector<SceneLoadError>& _errors;
};

std::string JoinPath(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool ReadVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[int(i)] = j[i].get<float>();
  }
  return true;
}

// Every file of one build, parsed once.
class Documents {
 public:
  Documents(std::string assetRoot, Reporter& report) : _root(std::move(assetRoot)), _report(report) {}
  const std::string& AssetRoot() const { return _root; }
  /// The parsed file, or nullptr after reporting why it cannot be read.
  const JsonDocument* Get(const std::string& absPath) {
    auto it = _docs.find(absPath);
    if (it != _docs.end()) return it->second.get();
    SceneLoadError error;
    auto doc = JsonDocument::Read(absPath, DisplayPath(absPath, _root), error);
    if (!doc) {
      _report.All().push_back(error);
      _docs.emplace(absPath, nullptr);
      return nullptr;
    }
    return _docs.emplace(absPath, std::make_unique<JsonDocument>(std::move(*doc))).first->second.get();
  }

 private:
  std::string _root;
  Reporter& _report;
  std::map<std::string, std::unique_ptr<JsonDocument>> _docs;
};

const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "tag", "layer", "active", "transform", "components", "children", "comment"};
const std::set<std::string, std::less<>> kInstanceKeys = {"instance", "id", "name", "tag", "layer", "active", "transform", "overrides", "components", "children", "comment"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "id", "enabled", "fields", "comment"};
const std::set<std::string, std::less<>> kPropertyKeys = {"name", "tag", "layer", "active", "transform"};

std::string KeyList(const std::set<std::string, std::less<>>& keys) {
  std::string s;
  for (auto& k : keys)
    if (k != "comment") s += (s.empty() ? "" : ", ") + k;
  return s;
}

// Reads files into description trees, expanding template instances and applying their overrides.
class Expander {
 public:
  Expander(Documents& docs, Reporter& report) : _docs(docs), _report(report) {}

  std::vector<ObjectDesc> Scene(const JsonDocument& doc) {
    std::vector<ObjectDesc> out;
    Where w{&doc, ""};
    const Json& j = doc.root;
    if (!j.is_object()) {
      _report.Add(w, "", "", "", "a scene file is a JSON object with an \"objects\" array");
      return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "objects" && it.key() != "comment")
        _report.Add({&doc, PointerAppend("", it.key())}, "", "", "", "unknown key " + Quoted(it.key()) + " (a scene file has: objects)");
    if (!j.contains("objects") || !j["objects"].is_array()) {
      _report.Add(w, "", "", "", "a scene file needs an \"objects\" array");
      return out;
    }
    auto scope = std::make_shared<const Scope>();
    const Json& objects = j["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (auto d = Object(doc, objects[i], PointerAppend("/objects", i), scope, "", nullptr)) out.push_back(std::move(*d));
    return out;
  }

  std::optional<ObjectDesc> TemplateFile(const JsonDocument& doc, const std::string& absPath) {
    const Json* root = TemplateRoot(doc);
    if (!root) return std::nullopt;
    const std::string& id = (*root)["id"].get_ref<const std::string&>();
    _stack.push_back(absPath);
    auto d = Object(doc, *root, "/root", std::make_shared<const Scope>(Scope{id, id, id + "/"}), "", nullptr);
    _stack.pop_back();
    return d;
  }

  const std::unordered_set<std::string>& FailedIds() const { return _failedIds; }

 private:
  const Json* TemplateRoot(const JsonDocument& doc) {
    const Json& j = doc.root;
    Where w{&doc, ""};
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
      _report.Add(w, "", "", "", "a template file is a JSON object with one \"root\" object");
      return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "root" && it.key() != "comment")
        _report.Add({&doc, PointerAppend("", it.key())}, "", "", "", "unknown key " + Quoted(it.key()) + " (a template file has: root)");
    const Json& root = j["root"];
    if (!root.contains("id") || !root["id"].is_string() || root["id"].get<std::string>().empty()) {
      _report.Add({&doc, "/root"}, "", "", "", "the root object needs an \"id\"");
      return nullptr;
    }
    return &root;
  }

  std::optional<std::string> ReadId(const JsonDocument& doc, const Json& j, const std::string& ptr, const std::string& path,
                                    const char* what) {
    if (!j.contains("id")) {
      _report.Add({&doc, ptr}, path, "", "", std::string(what) + " needs an \"id\"");
      return std::nullopt;
    }
    const Json& id = j["id"];
    if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos) {
      _report.Add({&doc, PointerAppend(ptr, "id")}, path, "", "", "id: expected a non-empty string without '/'");
      return std::nullopt;
    }
    return id.get<std::string>();
  }

  // name, tag, layer, active, transform: set on objects, on instance roots and by overrides.
  void Property(ObjectDesc& d, const std::string& key, const Json& v, const Where& w, const std::string& path) {
    if (key == "name") {
      if (v.is_string()) d.name = v.get<std::string>();
      else _report.Add(w, path, "", "", "name: expected a string");
    } else if (key == "tag") {
      if (v.is_string() && !v.get<std::string>().empty()) d.tag = v.get<std::string>();
      else _report.Add(w, path, "", "", "tag: expected a non-empty string");
    } else if (key == "layer") {
      if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() < 32) d.layer = v.get<int>();
      else _report.Add(w, path, "", "", "layer: expected an int from 0 to 31");
    } else if (key == "active") {
      if (v.is_boolean()) d.active = v.get<bool>();
      else _report.Add(w, path, "", "", "active: expected a bool");
    } else if (key == "transform") {
      if (!v.is_object()) {
        _report.Add(w, path, "", "", "transform: expected an object with position, rotation and scale");
        return;
      }
      for (auto it = v.begin(); it != v.end(); ++it) {
        Where kw{w.doc, PointerAppend(w.pointer, it.key())};
        Vec3* target = it.key() == "position" ? &d.position : it.key() == "rotation" ? &d.rotation : it.key() == "scale" ? &d.scale : nullptr;
        if (!target) _report.Add(kw, path, "", "", "transform: unknown key " + Quoted(it.key()) + " (it has: position, rotation, scale)");
        else if (!ReadVec3(it.value(), *target)) _report.Add(kw, path, "", "", "transform." + it.key() + ": expected an array of 3 numbers");
      }
    }
  }

  std::optional<ComponentDesc> Component(const JsonDocument& doc, const Json& j, const std::string& ptr,
                                         const std::shared_ptr<const Scope>& scope, const std::string& path) {
    Where w{&doc, ptr};
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      _report.Add(w, path, "", "", "a component is an object with a \"type\"");
      return std::nullopt;
    }
    ComponentDesc c;
    c.type = j["type"].get<std::string>();
    c.where = w;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kComponentKeys.count(it.key()))
        _report.Add({&doc, PointerAppend(ptr, it.key())}, path, c.type, "", "unknown key " + Quoted(it.key()) + " (a component has: " + KeyList(kComponentKeys) + ")");
    if (j.contains("id")) {
      if (auto id = ReadId(doc, j, ptr, path, "a component")) c.fullId = scope->Resolve(*id);
    }
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
      else _report.Add({&doc, PointerAppend(ptr, "enabled")}, path, c.type, "", "enabled: expected a bool");
    }
    if (j.contains("fields")) {
      const Json& fields = j["fields"];
      std::string fptr = PointerAppend(ptr, "fields");
      if (!fields.is_object()) {
        _report.Add({&doc, fptr}, path, c.type, "", "fields: expected an object of field values");
      } else {
        for (auto it = fields.begin(); it != fields.end(); ++it)
          c.fields.emplace_back(it.key(), FieldValue{&it.value(), scope, {&doc, PointerAppend(fptr, it.key())}});
      }
    }
    return c;
  }

  std::optional<ObjectDesc> Object(const JsonDocument& doc, const Json& j, const std::string& ptr,
                                   const std::shared_ptr<const Scope>& scope, const std::string& parentPath,
                                   const std::string* nameOverride) {
    Where w{&doc, ptr};
    if (!j.is_object()) {
      _report.Add(w, parentPath, "", "", "an object must be a JSON object");
      return std::nullopt;
    }
    if (j.contains("instance")) return Instance(doc, j, ptr, scope, parentPath);
    std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                            : j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "?";
    if (nameOverride) shownName = *nameOverride;
    std::string path = JoinPath(parentPath, shownName);
    auto id = ReadId(doc, j, ptr, path, "an object");
    ObjectDesc d;
    d.where = w;
    if (id) d.fullId = scope->Resolve(*id);
    d.name = id ? *id : shownName;
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where kw{&doc, PointerAppend(ptr, it.key())};
      if (kPropertyKeys.count(it.key())) Property(d, it.key(), it.value(), kw, path);
      else if (!kObjectKeys.count(it.key()))
        _report.Add(kw, path, "", "", "unknown key " + Quoted(it.key()) + " (an object has: " + KeyList(kObjectKeys) + ", or instance)");
    }
    if (nameOverride) d.name = *nameOverride;
    d.path = path;
    ComponentsAndChildren(doc, j, ptr, scope, path, d);
    return d;
  }

  // Appends the "components" and "children" written on `j` (an object, or an instance adding its own).
  void ComponentsAndChildren(const JsonDocument& doc, const Json& j, const std::string& ptr,
                             const std::shared_ptr<const Scope>& scope, const std::string& path, ObjectDesc& d) {
    if (j.contains("components")) {
      const Json& cs = j["components"];
      std::string cptr = PointerAppend(ptr, "components");
      if (!cs.is_array()) _report.Add({&doc, cptr}, path, "", "", "components: expected an array");
      else
        for (std::size_t i = 0; i < cs.size(); ++i)
          if (auto c = Component(doc, cs[i], PointerAppend(cptr, i), scope, path)) d.components.push_back(std::move(*c));
    }
    if (j.contains("children")) {
      const Json& ch = j["children"];
      std::string cptr = PointerAppend(ptr, "children");
      if (!ch.is_array()) _report.Add({&doc, cptr}, path, "", "", "children: expected an array");
      else
        for (std::size_t i = 0; i < ch.size(); ++i)
          if (auto c = Object(doc, ch[i], PointerAppend(cptr, i), scope, path, nullptr)) d.children.push_back(std::move(*c));
    }
  }

  static ObjectDesc* FindDesc(ObjectDesc& d, const std::string& fullId) {
    if (d.fullId == fullId) return &d;
    for (auto& c : d.children)
      if (ObjectDesc* f = FindDesc(c, fullId)) return f;
    return nullptr;
  }

  std::optional<ObjectDesc> Instance(const JsonDocument& doc, const Json& j, const std::string& ptr,
                                     const std::shared_ptr<const Scope>& scope, const std::string& parentPath) {
    std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                            : j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "?";
    std::string path = JoinPath(parentPath, shownName);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kInstanceKeys.count(it.key()))
        _report.Add({&doc, PointerAppend(ptr, it.key())}, path, "", "", "unknown key " + Quoted(it.key()) + " (a template instance has: " + KeyList(kInstanceKeys) + ")");
    auto id = ReadId(doc, j, ptr, path, "a template instance");
    if (!id) return std::nullopt;
    std::string fullId = scope->Resolve(*id);
    Where iw{&doc, PointerAppend(ptr, "instance")};
    if (!j["instance"].is_string()) {
      _report.Add(iw, path, "", "", "instance: expected the path of a template file");
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    std::string file = j["instance"].get<std::string>();
    std::string abs = ResolveAssetPath(file, _docs.AssetRoot());
    if (!fs::is_regular_file(abs)) {
      _report.Add(iw, path, "", "", "template file " + Quoted(file) + " not found");
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    for (std::size_t i = 0; i < _stack.size(); ++i) {
      if (_stack[i] != abs) continue;
      std::string chain;
      for (std::size_t k = i; k < _stack.size(); ++k) chain += DisplayPath(_stack[k], _docs.AssetRoot()) + " -> ";
      _report.Add(iw, path, "", "", "template cycle: " + chain + DisplayPath(abs, _docs.AssetRoot()));
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    const JsonDocument* tdoc = _docs.Get(abs);
    const Json* troot = tdoc ? TemplateRoot(*tdoc) : nullptr;
    if (!troot) {
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    const std::string& rootLocal = (*troot)["id"].get_ref<const std::string&>();
    auto tscope = std::make_shared<const Scope>(Scope{rootLocal, fullId, fullId + "/"});
    std::string nameOverride = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    _stack.push_back(abs);
    auto d = Object(*tdoc, *troot, "/root", tscope, parentPath, nameOverride.empty() ? nullptr : &nameOverride);
    _stack.pop_back();
    if (!d) {
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    d->where = Where{&doc, ptr};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (kPropertyKeys.count(it.key())) Property(*d, it.key(), it.value(), {&doc, PointerAppend(ptr, it.key())}, path);
    if (j.contains("overrides")) Overrides(doc, j["overrides"], PointerAppend(ptr, "overrides"), scope, *tscope, *d, file);
    // An instance may add components and children of its own after the template's; they are read in the
    // instance's file, like any object written there.
    ComponentsAndChildren(doc, j, ptr, scope, path, *d);
    return d;
  }

  // {"<id inside the template>": {"<property>": value, "<Component type or id>": {"field": value}}}
  void Overrides(const JsonDocument& doc, const Json& o, const std::string& ptr, const std::shared_ptr<const Scope>& sceneScope,
                 const Scope& templateScope, ObjectDesc& root, const std::string& file) {
    if (!o.is_object()) {
      _report.Add({&doc, ptr}, root.path, "", "", "overrides: expected an object keyed by object ids of the template");
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      std::string tptr = PointerAppend(ptr, it.key());
      ObjectDesc* target = FindDesc(root, templateScope.Resolve(it.key()));
      if (!target) {
        _report.Add({&doc, tptr}, root.path, "", "", "overrides: " + Quoted(it.key()) + " is not an object id of template " + Quoted(file));
        continue;
      }
      if (!it.value().is_object()) {
        _report.Add({&doc, tptr}, target->path, "", "", "overrides: expected an object of properties and components");
        continue;
      }
      for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
        std::string cptr = PointerAppend(tptr, ct.key());
        if (kPropertyKeys.count(ct.key())) {
          Property(*target, ct.key(), ct.value(), {&doc, cptr}, target->path);
          continue;
        }
        ComponentDesc* comp = nullptr;
        std::string byId = templateScope.Resolve(ct.key());
        for (auto& c : target->components)
          if (!c.fullId.empty() && c.fullId == byId) comp = &c;
        for (auto& c : target->components)
          if (!comp && c.type == ct.key()) comp = &c;
        if (!comp) {
          _report.Add({&doc, cptr}, target->path, ct.key(), "", "overrides: the object has no component " + Quoted(ct.key()));
          continue;
        }
        if (!ct.value().is_object()) {
          _report.Add({&doc, cptr}, target->path, comp->type, "", "overrides: expected an object of field values");
          continue;
        }
        for (auto ft = ct.value().begin(); ft != ct.value().end(); ++ft) {
          if (ft.key() == "enabled") {  // the component's switch, not a field
            if (ft.value().is_boolean()) comp->enabled = ft.value().get<bool>();
            else _report.Add({&doc, PointerAppend(cptr, ft.key())}, target->path, comp->type, "", "enabled: expected a bool");
            continue;
          }
          FieldValue v{&ft.value(), sceneScope, {&doc, PointerAppend(cptr, ft.key())}};
          auto existing = std::find_if(comp->fields.begin(), comp->fields.end(), [&](auto& f) { return f.first == ft.key(); });
          if (existing != comp->fields.end()) existing->second = v;
          else comp->fields.emplace_back(ft.key(), v);
        }
      }
    }
  }

  Documents& _docs;
  Reporter& _report;
  std::vector<std::string> _stack;  // template files being expanded, outermost first
  std::unordered_set<std::string> _failedIds;
};

void AssignPaths(ObjectDesc& d, const std::string& parentPath) {
  d.path = JoinPath(parentPath, d.name);
  for (auto& c : d.children) AssignPaths(c, d.path);
}

void CheckIds(const ObjectDesc& d, std::unordered_map<std::string, const Where*>& seen, Reporter& report) {
  auto check = [&](const std::string& id, const Where& w, const std::string& component) {
    if (id.empty()) return;
    auto [it, fresh] = seen.emplace(id, &w);
    if (!fresh)
      report.Add(w, d.path, component, "", "duplicate id " + Quoted(id) + " (first used in " + it->second->doc->displayPath + " line " +
                                               std::to_string(it->second->doc->LineOf(it->second->pointer)) + ")");
  };
  check(d.fullId, d.where, "");
  for (auto& c : d.components) check(c.fullId, c.where, c.type);
  for (auto& c : d.children) CheckIds(c, seen, report);
}

// Creates objects and components (pass 1), then reads fields and resolves references (pass 2).
class Builder final : public FieldLoadContext {
 public:
  Builder(Engine& engine, const BuildRequest& request, Reporter& report, const std::unordered_set<std::string>& failedIds)
      : _engine(engine), _request(request), _report(report), _failedIds(failedIds) {}

  GameObject& Create(const ObjectDesc& d, GameObject* parent) {
    GameObject* go;
    if (parent) {
      go = &_engine.CreateObject(d.name, parent->GetTransform());
      go->SetActive(d.active);
    } else if (_request.scene) {
      go = &_engine.CreateObject(d.name, _request.scene);
      go->SetActive(false);  // the file's flag is applied once every field is set
    } else {
      go = &_engine.CreateTemplate(d.name);
      go->SetActive(d.active);
    }
    if (!parent && _request.onRootCreated) _request.onRootCreated(*go);
    go->SetTag(d.tag);
    go->SetLayer(d.layer);
    go->GetTransform().SetLocal(d.position, EulerZXY(d.rotation), d.scale);
    if (!d.fullId.empty()) _objects[d.fullId] = go;
    const ComponentRegistry& registry = _engine.GetRegistry();
    for (const ComponentDesc& cd : d.components) {
      const ComponentType* type = registry.Find(cd.type);
      if (!type) {
        _report.Add(cd.where, d.path, cd.type, "",
                    cd.type == "Transform" ? "the transform is set by the object's \"transform\" key, not as a component"
                                           : "unknown component type " + Quoted(cd.type));
        _failedComponents.insert(cd.fullId);
        continue;
      }
      Component& c = go->AttachComponent(type->create());
      _created[&cd] = &c;
      if (!cd.fullId.empty()) _components[cd.fullId] = &c;
      if (!cd.enabled) {
        if (auto* b = dynamic_cast<Behaviour*>(&c)) b->SetEnabled(false);
        else _report.Add(cd.where, d.path, cd.type, "", "enabled: this component has no enabled switch");
      }
    }
    for (const ObjectDesc& child : d.children) Create(child, go);
    return *go;
  }

  void Fill(const ObjectDesc& d) {
    for (const ComponentDesc& cd : d.components) {
      auto created = _created.find(&cd);
      if (created == _created.end()) continue;
      Component& c = *created->second;
      const ComponentType& type = *_engine.GetRegistry().Find(cd.type);
      std::set<std::string, std::less<>> given;
      for (auto& [name, value] : cd.fields) {
        const FieldInfo* field = type.FindField(name);
        if (!field) {
          std::string known;
          for (auto& f : type.fields) known += (known.empty() ? "" : ", ") + f.name;
          _report.Add(value.where, d.path, cd.type, name,
                      "unknown field" + (known.empty() ? std::string(" (") + cd.type + " has no fields)" : " (" + cd.type + " has: " + known + ")"));
          continue;
        }
        given.insert(name);
        _scope = value.scope.get();
        try {
          field->load(c, ToFieldValue(*value.value), *this);
          CheckOperations(*value.value, "", d, cd, name, value);
        } catch (const FieldError& e) {
          _report.Add(value.where, d.path, cd.type, name, e.what());
        } catch (const AlreadyReported&) {
        } catch (const std::exception& e) {
          _report.Add(value.where, d.path, cd.type, name, e.what());
        }
      }
      if (_request.checkRequired)
        for (const FieldInfo& f : type.fields)
          if (f.required && (!given.count(f.name) || !f.isSet(c)))
            _report.Add(cd.where, d.path, cd.type, f.name, given.count(f.name) ? "required field is empty" : "required field is not set");
    }
    for (const ObjectDesc& child : d.children) Fill(child);
  }

  // Runs every created component's scene-data check, reporting at the component's place in the file.
  void RunDataChecks(const std::vector<ObjectDesc>& descs) {
    std::set<std::string, std::less<>> types, tags;
    std::function<void(const ObjectDesc&)> gather = [&](const ObjectDesc& d) {
      tags.insert(d.tag);
      for (auto& cd : d.components) types.insert(cd.type);
      for (auto& c : d.children) gather(c);
    };
    for (auto& d : descs) gather(d);
    struct Check final : SceneDataCheck {
      Reporter* report;
      const ObjectDesc* object = nullptr;
      const ComponentDesc* component = nullptr;
      bool inScene = false;
      const std::set<std::string, std::less<>>* types;
      const std::set<std::string, std::less<>>* tags;
      std::set<std::string> sceneProblems;
      void Problem(const std::string& message) override { report->Add(component->where, object->path, component->type, "", message); }
      void SceneProblem(const std::string& message) override {
        if (sceneProblems.insert(message).second) report->Add(component->where, "", "", "", message + " (needed by " + object->path + ")");
      }
      bool InScene() const override { return inScene; }
      bool SceneHas(std::string_view type) const override { return types->count(type) > 0; }
      bool SceneHasTag(std::string_view tag) const override { return tags->count(tag) > 0; }
    } check;
    check.report = &_report;
    check.inScene = !_request.templateFile;
    check.types = &types;
    check.tags = &tags;
    std::function<void(const ObjectDesc&)> visit = [&](const ObjectDesc& d) {
      for (auto& cd : d.components) {
        auto created = _created.find(&cd);
        if (created == _created.end()) continue;
        const ComponentType* type = _engine.GetRegistry().Find(cd.type);
        if (!type || !type->check) continue;
        check.object = &d;
        check.component = &cd;
        type->check(*created->second, check);
      }
      for (auto& c : d.children) visit(c);
    };
    for (auto& d : descs) visit(d);
  }

  GameObject* ResolveObject(const engine::FieldValue& value) override { return ResolveObject(ToJson(value)); }
  Component* ResolveComponent(const engine::FieldValue& value, const std::type_info& type,
                              const std::function<bool(const Component&)>& accepts) override {
    return ResolveComponent(ToJson(value), type, accepts);
  }

  GameObject* ResolveObject(const Json& value) {
    if (value.is_object() && value.contains("template")) {
      if (value.size() != 1) throw FieldError("an object reference is {\"template\": path} with nothing else");
      return Template(value["template"]);
    }
    if (!value.is_object() || !value.contains("ref"))
      throw FieldError(std::string("expected {\"ref\": id}, {\"template\": path} or null, got ") + Describe(value));
    if (value.size() != 1) throw FieldError("an object reference is {\"ref\": id} with nothing else");
    std::string id = RefId(value);
    std::string full = _scope->Resolve(id);
    if (auto it = _objects.find(full); it != _objects.end()) return it->second;
    if (_components.count(full)) throw FieldError(Quoted(id) + " is a component id; this field holds an object");
    if (_failedIds.count(full)) throw AlreadyReported{};
    throw FieldError("dangling reference: no object with id " + Quoted(id));
  }

  Component* ResolveComponent(const Json& value, const std::type_info& type,
                              const std::function<bool(const Component&)>& accepts) {
    if (!value.is_object() || !(value.contains("ref") || value.contains("template")))
      throw FieldError(std::string("expected {\"ref\": id, \"component\": type}, {\"ref\": componentId} or null, got ") + Describe(value));
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key() != "ref" && it.key() != "template" && it.key() != "component")
        throw FieldError("unknown key " + Quoted(it.key()) + " in a component reference");
    std::string wanted = TypeName(type);
    std::optional<std::string> named;
    if (value.contains("component")) {
      if (!value["component"].is_string()) throw FieldError("component: expected a component type name");
      named = value["component"].get<std::string>();
    }
    GameObject* object = nullptr;
    std::string what;
    if (value.contains("template")) {
      object = Template(value["template"]);
      what = "template " + Quoted(value["template"].get<std::string>());
    } else {
      std::string id = RefId(value);
      std::string full = _scope->Resolve(id);
      if (auto it = _components.find(full); it != _components.end()) {
        Component* c = it->second;
        const ComponentType* ct = _engine.GetRegistry().Find(*c);
        if (named && ct && ct->name != *named) throw FieldError("component " + Quoted(id) + " is a " + ct->name + ", not a " + *named);
        if (!accepts(*c)) throw FieldError("component " + Quoted(id) + " is a " + (ct ? ct->name : "component") + "; this field holds a " + wanted);
        return c;
      }
      if (_failedComponents.count(full) || _failedIds.count(full)) throw AlreadyReported{};
      auto ot = _objects.find(full);
      if (ot == _objects.end()) throw FieldError("dangling reference: no object or component with id " + Quoted(id));
      object = ot->second;
      what = "object " + Quoted(id);
    }
    if (named) {
      Component* c = nullptr;
      if (*named == "Transform") {
        c = &object->GetTransform();
      } else {
        const ComponentType* ct = _engine.GetRegistry().Find(*named);
        if (!ct) throw FieldError("unknown component type " + Quoted(*named));
        for (auto& owned : object->Components())
          if (std::type_index(typeid(*owned)) == ct->type) {
            c = owned.get();
            break;
          }
      }
      if (!c) throw FieldError(what + " has no " + *named + " component");
      if (!accepts(*c)) throw FieldError(*named + " does not fit this field, which holds a " + wanted);
      return c;
    }
    if (accepts(object->GetTransform())) return &object->GetTransform();
    for (auto& owned : object->Components())
      if (accepts(*owned)) return owned.get();
    throw FieldError(what + " has no " + wanted + " component");
  }

 private:
  // Calls by name ({"target": component, "operation": name}, as buttons hold them, in lists and groups
  // of any field) must name an operation the target's type registered.
  void CheckOperations(const Json& v, const std::string& at, const ObjectDesc& d, const ComponentDesc& cd,
                       const std::string& field, const FieldValue& fv) {
    if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) CheckOperations(v[i], at + "element " + std::to_string(i) + ": ", d, cd, field, fv);
      return;
    }
    if (!v.is_object()) return;
    if (v.contains("target") && v.contains("operation") && v["target"].is_object() && v["operation"].is_string()) {
      Component* target = nullptr;
      try {
        target = ResolveComponent(v["target"], typeid(Component), [](const Component&) { return true; });
      } catch (...) {
        return;  // the field's own load has said what is wrong with the target
      }
      const std::string op = v["operation"].get<std::string>();
      const ComponentType* type = _engine.GetRegistry().Find(*target);
      if (type && type->operations.count(op)) return;
      std::string message = at + "operation: ";
      if (!type) {
        message += "the target is a transform, which has no operations; name its component: {\"ref\": id, \"component\": Type}";
      } else {
        std::string known;
        for (auto& [opName, call] : type->operations) known += (known.empty() ? "" : ", ") + opName;
        message += type->name + " has no operation " + Quoted(op) + (known.empty() ? " (it has none)" : " (it has: " + known + ")");
      }
      _report.Add(fv.where, d.path, cd.type, field, message);
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) CheckOperations(it.value(), at + it.key() + ": ", d, cd, field, fv);
  }

  static std::string Describe(const Json& v) { return v.is_object() ? "an object without \"ref\"" : v.type_name(); }

  static std::string RefId(const Json& value) {
    if (!value["ref"].is_string() || value["ref"].get<std::string>().empty()) throw FieldError("ref: expected an id string");
    return value["ref"].get<std::string>();
  }

  std::string TypeName(const std::type_info& type) const {
    if (const ComponentType* ct = _engine.GetRegistry().Find(std::type_index(type))) return ct->name;
    if (type == typeid(Transform)) return "Transform";
    if (type == typeid(Component)) return "component";
    return "component of the field's type";
  }

  GameObject* Template(const Json& path) {
    if (!path.is_string()) throw FieldError("template: expected the path of a template file");
    std::string file = path.get<std::string>();
    std::string abs = ResolveAssetPath(file, _request.assetRoot);
    if (!fs::is_regular_file(abs)) throw FieldError("template file " + Quoted(file) + " not found");
    if (_failedTemplates.count(abs)) throw AlreadyReported{};
    std::vector<SceneLoadError> errors;
    GameObject* t = TemplateLibrary::Of(_engine).TryLoad(abs, _request.assetRoot, errors);
    if (!t) {
      for (auto& e : errors) _report.All().push_back(e);
      _failedTemplates.insert(abs);
      throw FieldError("template " + Quoted(file) + " could not be loaded");
    }
    return t;
  }

  Engine& _engine;
  const BuildRequest& _request;
  Reporter& _report;
  const std::unordered_set<std::string>& _failedIds;
  const Scope* _scope = nullptr;
  std::unordered_map<std::string, GameObject*> _objects;
  std::unordered_map<std::string, Component*> _components;
  std::unordered_set<std::string> _failedComponents;
  std::unordered_set<std::string> _failedTemplates;
  std::unordered_map<const ComponentDesc*, Component*> _created;
};

}  // namespace

bool BuildFile(Engine& engine, const BuildRequest& request, std::vector<SceneLoadError>& errors,
               std::vector<GameObject*>& roots, std::vector<bool>& rootActiveFlags) {
  roots.clear();
  rootActiveFlags.clear();
  const std::size_t before = errors.size();
  Reporter report(errors);
  Documents docs(request.assetRoot, report);
  std::string abs = ResolveAssetPath(request.path, "");
  const JsonDocument* doc = docs.Get(abs);
  if (!doc) return false;
  Expander expand(docs, report);
  std::vector<ObjectDesc> descs;
  if (request.templateFile) {
    if (auto d = expand.TemplateFile(*doc, abs)) descs.push_back(std::move(*d));
  } else {
    descs = expand.Scene(*doc);
  }
  std::unordered_map<std::string, const Where*> seen;
  for (auto& d : descs) {
    AssignPaths(d, "");
    CheckIds(d, seen, report);
  }

  Builder builder(engine, request, report, expand.FailedIds());
  for (auto& d : descs) roots.push_back(&builder.Create(d, nullptr));
  for (auto& d : descs) builder.Fill(d);
  if (request.runDataChecks && errors.size() == before) builder.RunDataChecks(descs);

  if (errors.size() > before) {
    for (GameObject* r : roots) engine.DestroyImmediate(*r);
    roots.clear();
    return false;
  }
  for (auto& d : descs) rootActiveFlags.push_back(d.active);
  return true;
}

}  // namespace engine::detail
