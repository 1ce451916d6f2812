#include "engine/data/SceneExpander.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/data/SceneBuilder.h"

namespace engine::detail {

namespace fs = std::filesystem;

const JsonDocument* Documents::Get(const std::string& absPath) {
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

namespace {

bool ReadVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[int(i)] = j[i].get<float>();
  }
  return true;
}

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
    const Json& j = doc.root;
    Where w{&doc, &j};
    if (!j.is_object()) {
      _report.Add(w, "", "", "", "a scene file is a JSON object with an \"objects\" array");
      return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "objects" && it.key() != "comment")
        _report.Add({&doc, &it.value()}, "", "", "", "unknown key " + Quoted(it.key()) + " (a scene file has: objects)");
    if (!j.contains("objects") || !j["objects"].is_array()) {
      _report.Add(w, "", "", "", "a scene file needs an \"objects\" array");
      return out;
    }
    auto scope = std::make_shared<const Scope>();
    const Json& objects = j["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (auto d = Object(doc, objects[i], scope, "", nullptr)) out.push_back(std::move(*d));
    return out;
  }

  std::optional<ObjectDesc> TemplateFile(const JsonDocument& doc, const std::string& absPath) {
    const Json* root = TemplateRoot(doc);
    if (!root) return std::nullopt;
    const std::string& id = (*root)["id"].get_ref<const std::string&>();
    _stack.push_back(absPath);
    auto d = Object(doc, *root, std::make_shared<const Scope>(Scope{id, id, id + "/"}), "", nullptr);
    _stack.pop_back();
    return d;
  }

  const std::unordered_set<std::string>& FailedIds() const { return _failedIds; }

 private:
  const Json* TemplateRoot(const JsonDocument& doc) {
    const Json& j = doc.root;
    Where w{&doc, &j};
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
      _report.Add(w, "", "", "", "a template file is a JSON object with one \"root\" object");
      return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "root" && it.key() != "comment")
        _report.Add({&doc, &it.value()}, "", "", "", "unknown key " + Quoted(it.key()) + " (a template file has: root)");
    const Json& root = j["root"];
    if (!root.contains("id") || !root["id"].is_string() || root["id"].get<std::string>().empty()) {
      _report.Add({&doc, &root}, "", "", "", "the root object needs an \"id\"");
      return nullptr;
    }
    return &root;
  }

  std::optional<std::string> ReadId(const JsonDocument& doc, const Json& j, const std::string& path, const char* what) {
    if (!j.contains("id")) {
      _report.Add({&doc, &j}, path, "", "", std::string(what) + " needs an \"id\"");
      return std::nullopt;
    }
    const Json& id = j["id"];
    if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos) {
      _report.Add({&doc, &id}, path, "", "", "id: expected a non-empty string without '/'");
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
        Where kw{w.doc, &it.value()};
        Vec3* target = it.key() == "position" ? &d.position : it.key() == "rotation" ? &d.rotation : it.key() == "scale" ? &d.scale : nullptr;
        if (!target) _report.Add(kw, path, "", "", "transform: unknown key " + Quoted(it.key()) + " (it has: position, rotation, scale)");
        else if (!ReadVec3(it.value(), *target)) _report.Add(kw, path, "", "", "transform." + it.key() + ": expected an array of 3 numbers");
      }
    }
  }

  std::optional<ComponentDesc> Component(const JsonDocument& doc, const Json& j, const std::shared_ptr<const Scope>& scope,
                                         const std::string& path) {
    Where w{&doc, &j};
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      _report.Add(w, path, "", "", "a component is an object with a \"type\"");
      return std::nullopt;
    }
    ComponentDesc c;
    c.type = j["type"].get<std::string>();
    c.where = w;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kComponentKeys.count(it.key()))
        _report.Add({&doc, &it.value()}, path, c.type, "", "unknown key " + Quoted(it.key()) + " (a component has: " + KeyList(kComponentKeys) + ")");
    if (j.contains("id")) {
      if (auto id = ReadId(doc, j, path, "a component")) c.fullId = scope->Resolve(*id);
    }
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean()) c.enabled = j["enabled"].get<bool>();
      else _report.Add({&doc, &j["enabled"]}, path, c.type, "", "enabled: expected a bool");
    }
    if (j.contains("fields")) {
      const Json& fields = j["fields"];
      if (!fields.is_object()) {
        _report.Add({&doc, &fields}, path, c.type, "", "fields: expected an object of field values");
      } else {
        c.fields.reserve(fields.size());
        for (auto it = fields.begin(); it != fields.end(); ++it)
          c.fields.emplace_back(it.key(), FieldValue{&it.value(), scope, {&doc, &it.value()}});
      }
    }
    return c;
  }

  std::optional<ObjectDesc> Object(const JsonDocument& doc, const Json& j, const std::shared_ptr<const Scope>& scope,
                                   const std::string& parentPath, const std::string* nameOverride) {
    Where w{&doc, &j};
    if (!j.is_object()) {
      _report.Add(w, parentPath, "", "", "an object must be a JSON object");
      return std::nullopt;
    }
    if (j.contains("instance")) return Instance(doc, j, scope, parentPath);
    std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                            : j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "?";
    if (nameOverride) shownName = *nameOverride;
    std::string path = JoinPath(parentPath, shownName);
    auto id = ReadId(doc, j, path, "an object");
    ObjectDesc d;
    d.where = w;
    if (id) d.fullId = scope->Resolve(*id);
    d.name = id ? *id : shownName;
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where kw{&doc, &it.value()};
      if (kPropertyKeys.count(it.key())) Property(d, it.key(), it.value(), kw, path);
      else if (!kObjectKeys.count(it.key()))
        _report.Add(kw, path, "", "", "unknown key " + Quoted(it.key()) + " (an object has: " + KeyList(kObjectKeys) + ", or instance)");
    }
    if (nameOverride) d.name = *nameOverride;
    d.path = path;
    ComponentsAndChildren(doc, j, scope, path, d);
    return d;
  }

  // Appends the "components" and "children" written on `j` (an object, or an instance adding its own).
  void ComponentsAndChildren(const JsonDocument& doc, const Json& j, const std::shared_ptr<const Scope>& scope,
                             const std::string& path, ObjectDesc& d) {
    if (j.contains("components")) {
      const Json& cs = j["components"];
      if (!cs.is_array()) {
        _report.Add({&doc, &cs}, path, "", "", "components: expected an array");
      } else {
        d.components.reserve(d.components.size() + cs.size());
        for (std::size_t i = 0; i < cs.size(); ++i)
          if (auto c = Component(doc, cs[i], scope, path)) d.components.push_back(std::move(*c));
      }
    }
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) {
        _report.Add({&doc, &ch}, path, "", "", "children: expected an array");
      } else {
        d.children.reserve(d.children.size() + ch.size());
        for (std::size_t i = 0; i < ch.size(); ++i)
          if (auto c = Object(doc, ch[i], scope, path, nullptr)) d.children.push_back(std::move(*c));
      }
    }
  }

  static ObjectDesc* FindDesc(ObjectDesc& d, const std::string& fullId) {
    if (d.fullId == fullId) return &d;
    for (auto& c : d.children)
      if (ObjectDesc* f = FindDesc(c, fullId)) return f;
    return nullptr;
  }

  std::optional<ObjectDesc> Instance(const JsonDocument& doc, const Json& j, const std::shared_ptr<const Scope>& scope,
                                     const std::string& parentPath) {
    std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                            : j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "?";
    std::string path = JoinPath(parentPath, shownName);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kInstanceKeys.count(it.key()))
        _report.Add({&doc, &it.value()}, path, "", "", "unknown key " + Quoted(it.key()) + " (a template instance has: " + KeyList(kInstanceKeys) + ")");
    auto id = ReadId(doc, j, path, "a template instance");
    if (!id) return std::nullopt;
    std::string fullId = scope->Resolve(*id);
    Where iw{&doc, &j["instance"]};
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
    auto d = Object(*tdoc, *troot, tscope, parentPath, nameOverride.empty() ? nullptr : &nameOverride);
    _stack.pop_back();
    if (!d) {
      _failedIds.insert(fullId);
      return std::nullopt;
    }
    d->where = Where{&doc, &j};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (kPropertyKeys.count(it.key())) Property(*d, it.key(), it.value(), {&doc, &it.value()}, path);
    if (j.contains("overrides")) Overrides(doc, j["overrides"], scope, *tscope, *d, file);
    // An instance may add components and children of its own after the template's; they are read in the
    // instance's file, like any object written there.
    ComponentsAndChildren(doc, j, scope, path, *d);
    return d;
  }

  // {"<id inside the template>": {"<property>": value, "<Component type or id>": {"field": value}}}
  void Overrides(const JsonDocument& doc, const Json& o, const std::shared_ptr<const Scope>& sceneScope,
                 const Scope& templateScope, ObjectDesc& root, const std::string& file) {
    if (!o.is_object()) {
      _report.Add({&doc, &o}, root.path, "", "", "overrides: expected an object keyed by object ids of the template");
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      ObjectDesc* target = FindDesc(root, templateScope.Resolve(it.key()));
      if (!target) {
        _report.Add({&doc, &it.value()}, root.path, "", "", "overrides: " + Quoted(it.key()) + " is not an object id of template " + Quoted(file));
        continue;
      }
      if (!it.value().is_object()) {
        _report.Add({&doc, &it.value()}, target->path, "", "", "overrides: expected an object of properties and components");
        continue;
      }
      for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
        const Where cw{&doc, &ct.value()};
        if (kPropertyKeys.count(ct.key())) {
          Property(*target, ct.key(), ct.value(), cw, target->path);
          continue;
        }
        ComponentDesc* comp = nullptr;
        std::string byId = templateScope.Resolve(ct.key());
        for (auto& c : target->components)
          if (!c.fullId.empty() && c.fullId == byId) comp = &c;
        for (auto& c : target->components)
          if (!comp && c.type == ct.key()) comp = &c;
        if (!comp) {
          _report.Add(cw, target->path, ct.key(), "", "overrides: the object has no component " + Quoted(ct.key()));
          continue;
        }
        if (!ct.value().is_object()) {
          _report.Add(cw, target->path, comp->type, "", "overrides: expected an object of field values");
          continue;
        }
        for (auto ft = ct.value().begin(); ft != ct.value().end(); ++ft) {
          if (ft.key() == "enabled") {  // the component's switch, not a field
            if (ft.value().is_boolean()) comp->enabled = ft.value().get<bool>();
            else _report.Add({&doc, &ft.value()}, target->path, comp->type, "", "enabled: expected a bool");
            continue;
          }
          FieldValue v{&ft.value(), sceneScope, {&doc, &ft.value()}};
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
  // Written into the path the expansion gave, whose room usually fits.
  d.path.assign(parentPath);
  if (!parentPath.empty()) d.path += '/';
  d.path += d.name;
  for (auto& c : d.children) AssignPaths(c, d.path);
}

void CheckIds(const ObjectDesc& d, std::unordered_map<std::string_view, const Where*>& seen, Reporter& report) {
  auto check = [&](const std::string& id, const Where& w, const std::string& component) {
    if (id.empty()) return;
    auto [it, fresh] = seen.emplace(id, &w);
    if (!fresh)
      report.Add(w, d.path, component, "", "duplicate id " + Quoted(id) + " (first used in " + it->second->doc->displayPath + " line " +
                                               std::to_string(it->second->doc->LineOf(it->second->value)) + ")");
  };
  check(d.fullId, d.where, "");
  for (auto& c : d.components) check(c.fullId, c.where, c.type);
  for (auto& c : d.children) CheckIds(c, seen, report);
}

}  // namespace

Expansion ExpandFile(Documents& docs, Reporter& report, const JsonDocument& doc, const std::string& absPath, bool templateFile) {
  Expander expand(docs, report);
  Expansion out;
  if (templateFile) {
    if (auto d = expand.TemplateFile(doc, absPath)) out.roots.push_back(std::move(*d));
  } else {
    out.roots = expand.Scene(doc);
  }
  std::unordered_map<std::string_view, const Where*> seen;
  for (auto& d : out.roots) {
    AssignPaths(d, "");
    CheckIds(d, seen, report);
  }
  out.failedIds = expand.FailedIds();
  return out;
}

}  // namespace engine::detail
