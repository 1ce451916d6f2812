/*
 * Turns a parsed scene or template file into description trees, putting a full copy of a
 * template's tree wherever the file instances one. ExpandFile takes one root at a time through
 * expansion, AssignPaths and CheckIds and then hands it to the caller. Objects and instances call
 * each other recursively, sharing a stack of open templates that stops cycles. Most problems are
 * reported and the walk goes on, so one run can list many mistakes. The trees hold views and
 * pointers into the parsed documents and the arena, so both have to outlive them.
 */
#include "engine/data/SceneExpander.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/data/AssetPath.h"
#include "engine/data/SceneBuilder.h"

namespace engine::detail {

namespace fs = std::filesystem;

// Files that could not be read are listed too, since Get leaves an entry for them.
std::vector<std::string> Documents::Files() const {
  std::vector<std::string> files;
  for (const auto& entry : _docs) files.push_back(entry.first);
  return files;
}

// Gives the parsed document for a path, reading it on the first request. Null means the read
// failed; the error was reported at that first request.
const JsonDocument* Documents::Get(const std::string& absPath) {
  auto it = _docs.find(absPath);
  if (it != _docs.end()) return it->second.get();
  SceneLoadError error;
  auto doc = JsonDocument::Read(absPath, DisplayPath(absPath, _root), error);
  if (!doc) {
    _report.All().push_back(error);
    // The null entry remembers the failure, so ten instances of one broken template give one read
    // error instead of ten.
    _docs.emplace(absPath, nullptr);
    return nullptr;
  }
  // The document lives on the heap behind the map entry, so its address holds while further files
  // are added. Descriptions keep pointers into it.
  return _docs.emplace(absPath, std::make_unique<JsonDocument>(std::move(*doc))).first->second.get();
}

namespace {

// Elements are written as they are checked: for [1, "a", 3] the first one is already in `out` when
// this returns false.
bool ReadVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[int(i)] = j[i].get<float>();
  }
  return true;
}

// An object with an "instance" key is checked against kInstanceKeys instead. "comment" is accepted
// in these lists and otherwise ignored.
const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "tag", "layer", "active", "transform", "components", "children", "comment"};
const std::set<std::string, std::less<>> kInstanceKeys = {"instance", "id", "name", "tag", "layer", "active", "transform", "overrides", "components", "children", "comment"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "id", "enabled", "fields", "comment"};
// These keys are handed to Property, so a key added here needs a branch there, or its value is
// dropped without a message.
const std::set<std::string, std::less<>> kPropertyKeys = {"name", "tag", "layer", "active", "transform"};

// The set is sorted, so the list comes out alphabetically: the component keys give "enabled,
// fields, id, type".
std::string KeyList(const std::set<std::string, std::less<>>& keys) {
  std::string s;
  for (auto& k : keys)
    if (k != "comment") s += (s.empty() ? "" : ", ") + k;
  return s;
}

// Reads files into description trees, expanding template instances and applying their overrides.
class Expander {
 public:
  Expander(Documents& docs, Reporter& report, MonotonicArena& arena, std::unordered_set<std::string>& failedIds)
      : _docs(docs), _report(report), _arena(arena), _failedIds(failedIds) {}

  /// Expands the scene's objects into `out` (room for all of them is made first, so a root handed to
  /// `onRoot` keeps its place), handing each to `onRoot` as soon as it is expanded.
  void Scene(const JsonDocument& doc, ObjectDescs& out, const std::function<void(ObjectDesc&)>& onRoot) {
    const Json& j = doc.root;
    Where w{&doc, &j};
    if (!j.is_object()) {
      _report.Add(w, "", "", "", "a scene file is a JSON object with an \"objects\" array");
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "objects" && it.key() != "comment")
        _report.Add({&doc, &it.value()}, "", "", "", "unknown key " + Quoted(it.key()) + " (a scene file has: objects)");
    if (!j.contains("objects") || !j["objects"].is_array()) {
      _report.Add(w, "", "", "", "a scene file needs an \"objects\" array");
      return;
    }
    // With an empty scope an id resolves to itself, so objects written directly in a scene keep
    // their ids as full ids.
    const Scope* scope = _arena.Make<Scope>();
    const Json& objects = j["objects"];
    out.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (auto d = Object(doc, objects[i], scope, "", nullptr)) {
        out.push_back(std::move(*d));
        onRoot(out.back());
      }
  }

  // Expands a template as the file being built rather than through an instance. Nullopt means the
  // problem has been reported.
  std::optional<ObjectDesc> TemplateFile(const JsonDocument& doc, const std::string& absPath) {
    const Json* root = TemplateRoot(doc);
    if (!root) return std::nullopt;
    const std::string& id = (*root)["id"].get_ref<const std::string&>();
    // The file counts as open while its root is expanded, so a template that instances itself,
    // directly or through another, is found as a cycle.
    _stack.push_back(absPath);
    // The root's own id serves as the instance id: with root "ball", "ball" stays "ball" and a
    // child "trail" becomes "ball/trail".
    auto d = Object(doc, *root, _arena.Make<Scope>(Scope{id, id, _arena.Join({id, "/"})}), "", nullptr);
    _stack.pop_back();
    return d;
  }

 private:
  // A non-null result has a non-empty string "id", which TemplateFile and Instance rely on when
  // they read it without a check. An unknown key is reported but does not reject the file.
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

  std::optional<std::string_view> ReadId(const JsonDocument& doc, const Json& j, std::string_view path, const char* what) {
    if (!j.contains("id")) {
      _report.Add({&doc, &j}, path, "", "", std::string(what) + " needs an \"id\"");
      return std::nullopt;
    }
    const Json& id = j["id"];
    // '/' joins an instance's id to the ids inside its template. A written id "ball1/trail" could
    // otherwise clash with the "trail" inside instance "ball1".
    if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos) {
      _report.Add({&doc, &id}, path, "", "", "id: expected a non-empty string without '/'");
      return std::nullopt;
    }
    return std::string_view(id.get_ref<const std::string&>());
  }

  // name, tag, layer, active, transform: set on objects, on instance roots and by overrides.
  void Property(ObjectDesc& d, const std::string& key, const Json& v, const Where& w, std::string_view path) {
    // Called on a fresh object, then perhaps again for an instance and its overrides, so the last
    // call wins. A name, tag, layer or active value of the wrong kind is reported and the earlier
    // one stays.
    if (key == "name") {
      if (v.is_string()) d.name = v.get_ref<const std::string&>();
      else _report.Add(w, path, "", "", "name: expected a string");
    } else if (key == "tag") {
      if (v.is_string() && !v.get_ref<const std::string&>().empty()) d.tag = v.get_ref<const std::string&>();
      else _report.Add(w, path, "", "", "tag: expected a non-empty string");
    } else if (key == "layer") {
      // The range is tested in 64 bits before narrowing to int, so a huge number cannot wrap into
      // the range. 31 passes; 32, -1 and 2.0 do not.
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
      // Keys that are absent leave their vector alone: an override with just "position" keeps the
      // template's rotation and scale.
      for (auto it = v.begin(); it != v.end(); ++it) {
        Where kw{w.doc, &it.value()};
        Vec3* target = it.key() == "position" ? &d.position : it.key() == "rotation" ? &d.rotation : it.key() == "scale" ? &d.scale : nullptr;
        if (!target) _report.Add(kw, path, "", "", "transform: unknown key " + Quoted(it.key()) + " (it has: position, rotation, scale)");
        else if (!ReadVec3(it.value(), *target)) _report.Add(kw, path, "", "", "transform." + it.key() + ": expected an array of 3 numbers");
      }
    }
  }

  // Nullopt is returned when there is no usable "type". Other mistakes are reported and the
  // component is still returned, so the rest of it gets checked as well.
  std::optional<ComponentDesc> Component(const JsonDocument& doc, const Json& j, const Scope* scope, std::string_view path) {
    Where w{&doc, &j};
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      _report.Add(w, path, "", "", "a component is an object with a \"type\"");
      return std::nullopt;
    }
    ComponentDesc c(_arena);
    c.type = j["type"].get_ref<const std::string&>();
    c.where = w;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kComponentKeys.count(it.key()))
        _report.Add({&doc, &it.value()}, path, c.type, "", "unknown key " + Quoted(it.key()) + " (a component has: " + KeyList(kComponentKeys) + ")");
    // The id is optional. Without one fullId stays empty, CheckIds passes the component over, and
    // overrides can reach it by type.
    if (j.contains("id")) {
      if (auto id = ReadId(doc, j, path, "a component")) c.fullId = FullId(*scope, *id);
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
        // Values stay as JSON here. The scope is stored beside each one because values from
        // different files can end up in one component, and the ids in them resolve differently.
        for (auto it = fields.begin(); it != fields.end(); ++it)
          c.fields.emplace_back(it.key(), FieldValue{&it.value(), scope, {&doc, &it.value()}});
      }
    }
    return c;
  }

  // `nameOverride` is set when an instance with a non-empty name expands its template's root; that
  // name then replaces the template's. Nullopt means the value is not a JSON object or its
  // instance failed.
  std::optional<ObjectDesc> Object(const JsonDocument& doc, const Json& j, const Scope* scope, std::string_view parentPath,
                                   const std::string_view* nameOverride) {
    Where w{&doc, &j};
    if (!j.is_object()) {
      _report.Add(w, parentPath, "", "", "an object must be a JSON object");
      return std::nullopt;
    }
    if (j.contains("instance")) return Instance(doc, j, scope, parentPath);
    std::string_view shownName = ShownName(j);
    if (nameOverride) shownName = *nameOverride;
    std::string_view path = JoinPath(parentPath, shownName);
    // A bad id is reported but does not end the work, so mistakes in the object's components and
    // children show up in the same run.
    auto id = ReadId(doc, j, path, "an object");
    ObjectDesc d(_arena);
    d.where = w;
    if (id) d.fullId = FullId(*scope, *id);
    // The id is the default name; a "name" key met in the loop below replaces it.
    d.name = id ? *id : shownName;
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where kw{&doc, &it.value()};
      if (kPropertyKeys.count(it.key())) Property(d, it.key(), it.value(), kw, path);
      else if (!kObjectKeys.count(it.key()))
        _report.Add(kw, path, "", "", "unknown key " + Quoted(it.key()) + " (an object has: " + KeyList(kObjectKeys) + ", or instance)");
    }
    // This has to follow the loop, which may have set the template's own name.
    if (nameOverride) d.name = *nameOverride;
    d.path = path;
    ComponentsAndChildren(doc, j, scope, path, d);
    return d;
  }

  // Appends the "components" and "children" written on `j` (an object, or an instance adding its own).
  void ComponentsAndChildren(const JsonDocument& doc, const Json& j, const Scope* scope, std::string_view path, ObjectDesc& d) {
    // `d` may already hold a template's components and children, so room is made for both lots and
    // the new ones go after them. An entry that fails is left out and its siblings are still read.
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

  // Searches depth first by full id, so objects inside nested instances are found too. The pointer
  // is good until a list holding the object grows or moves.
  static ObjectDesc* FindDesc(ObjectDesc& d, std::string_view fullId) {
    if (d.fullId == fullId) return &d;
    for (auto& c : d.children)
      if (ObjectDesc* f = FindDesc(c, fullId)) return f;
    return nullptr;
  }

  // Expands the template under the instance's id, then layers the instance's properties, its
  // overrides and its added components and children on top, in that order.
  std::optional<ObjectDesc> Instance(const JsonDocument& doc, const Json& j, const Scope* scope, std::string_view parentPath) {
    std::string_view path = JoinPath(parentPath, ShownName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kInstanceKeys.count(it.key()))
        _report.Add({&doc, &it.value()}, path, "", "", "unknown key " + Quoted(it.key()) + " (a template instance has: " + KeyList(kInstanceKeys) + ")");
    auto id = ReadId(doc, j, path, "a template instance");
    if (!id) return std::nullopt;
    // From here on, each failure also records this id in _failedIds, marking it as an object whose
    // error has already been given.
    std::string_view fullId = FullId(*scope, *id);
    Where iw{&doc, &j["instance"]};
    if (!j["instance"].is_string()) {
      _report.Add(iw, path, "", "", "instance: expected the path of a template file");
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    const std::string& file = j["instance"].get_ref<const std::string&>();
    const TemplatePath& found = FindTemplate(file);
    const std::string& abs = found.abs;
    if (!found.inside) {
      _report.Add(iw, path, "", "", "instance: " + OutsideAssetRootMessage("template file", file));
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    if (!found.exists) {
      _report.Add(iw, path, "", "", "template file " + Quoted(file) + " not found");
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    // A template still open further out would recurse without end. If a.json instances b.json and
    // that instances a.json, the stack is [a, b], the match is at 0 and the message reads "a.json
    // -> b.json -> a.json". Using a template twice side by side is fine, as it is popped in
    // between.
    for (std::size_t i = 0; i < _stack.size(); ++i) {
      if (_stack[i] != abs) continue;
      std::string chain;
      for (std::size_t k = i; k < _stack.size(); ++k) chain += DisplayPath(_stack[k], _docs.AssetRoot()) + " -> ";
      _report.Add(iw, path, "", "", "template cycle: " + chain + DisplayPath(abs, _docs.AssetRoot()));
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    const JsonDocument* tdoc = _docs.Get(abs);
    const Json* troot = tdoc ? TemplateRoot(*tdoc) : nullptr;
    if (!troot) {
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    const std::string& rootLocal = (*troot)["id"].get_ref<const std::string&>();
    // With template root "ball" and instance "ball1", "ball" becomes "ball1", and both "trail" and
    // "ball/trail" become "ball1/trail". For a nested instance fullId already carries the outer
    // ids. The scope goes in the arena because field values keep pointers to it after this
    // returns.
    const Scope* tscope = _arena.Make<Scope>(Scope{rootLocal, fullId, _arena.Join({fullId, "/"})});
    // Passing the name down gives the template's children paths under it from the start. An
    // instance without a name keeps the template's name rather than taking its own id.
    std::string_view nameOverride = j.contains("name") && j["name"].is_string() ? std::string_view(j["name"].get_ref<const std::string&>()) : "";
    _stack.push_back(abs);
    auto d = Object(*tdoc, *troot, tscope, parentPath, nameOverride.empty() ? nullptr : &nameOverride);
    _stack.pop_back();
    if (!d) {
      _failedIds.emplace(fullId);
      return std::nullopt;
    }
    // Errors about this object as a whole, such as a duplicate id, should point at the instance
    // and not at the template's root.
    d->where = Where{&doc, &j};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (kPropertyKeys.count(it.key())) Property(*d, it.key(), it.value(), {&doc, &it.value()}, path);
    // Overrides run after the instance's own properties, so "layer" 3 given for the root here
    // beats "layer" 2 on the instance. They run before the additions below, so they reach just
    // what the template brought.
    if (j.contains("overrides")) Overrides(doc, j["overrides"], scope, *tscope, *d, file);
    // An instance may add components and children of its own after the template's; they are read in the
    // instance's file, like any object written there.
    ComponentsAndChildren(doc, j, scope, path, *d);
    return d;
  }

  // {"<id inside the template>": {"<property>": value, "<Component type or id>": {"field": value}}}
  void Overrides(const JsonDocument& doc, const Json& o, const Scope* sceneScope, const Scope& templateScope, ObjectDesc& root,
                 const std::string& file) {
    // Two scopes are in play: keys name things inside the template and resolve through
    // `templateScope`, while values are written in the instance's file and keep `sceneScope`.
    if (!o.is_object()) {
      _report.Add({&doc, &o}, root.path, "", "", "overrides: expected an object keyed by object ids of the template");
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      // In instance "ball1" the key "trail" looks for "ball1/trail", and "inner/leaf" reaches into
      // a nested instance as "ball1/inner/leaf". The template root's local id finds the instance
      // root.
      templateScope.Resolve(it.key(), _scratch);
      ObjectDesc* target = FindDesc(root, _scratch);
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
        // An id match is tried first, then the type. If an object has two components of type
        // "Light", the key "Light" changes the first; the second needs an id to be reached.
        templateScope.Resolve(ct.key(), _scratch);
        for (auto& c : target->components)
          if (!c.fullId.empty() && c.fullId == _scratch) comp = &c;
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
          // An override replaces the whole value, with no merging into arrays or objects. A field
          // the template did not set is appended; whether the component has such a field is not
          // checked here.
          auto existing = std::find_if(comp->fields.begin(), comp->fields.end(), [&](auto& f) { return f.first == ft.key(); });
          if (existing != comp->fields.end()) existing->second = v;
          else comp->fields.emplace_back(ft.key(), v);
        }
      }
    }
  }

  // Gives a label for paths before the id has been validated; "?" keeps messages readable when
  // there is neither name nor id.
  static std::string_view ShownName(const Json& j) {
    if (j.contains("name") && j["name"].is_string()) return j["name"].get_ref<const std::string&>();
    if (j.contains("id") && j["id"].is_string()) return j["id"].get_ref<const std::string&>();
    return "?";
  }

  // The text is put in the arena even when there is no parent, because descriptions keep a view of
  // it.
  std::string_view JoinPath(std::string_view parent, std::string_view name) {
    return parent.empty() ? _arena.Copy(name) : _arena.Join({parent, "/", name});
  }

  // Overwrites _scratch, so a full id held there is lost by calling this. The arena copy is what
  // makes the returned view last.
  std::string_view FullId(const Scope& scope, std::string_view id) {
    scope.Resolve(id, _scratch);
    return _arena.Copy(_scratch);
  }

  struct TemplatePath {
    std::string abs;
    bool inside = false;  // inside the asset root (nothing else is looked at)
    bool exists = false;
  };
  // Instances name their template as written; each name is resolved and looked for once per build.
  const TemplatePath& FindTemplate(const std::string& file) {
    // The returned reference stays good while nested instances add more entries, since an
    // unordered_map does not move its elements when it grows.
    auto it = _templatePaths.find(file);
    if (it != _templatePaths.end()) return it->second;
    TemplatePath found;
    if (std::optional<std::string> inside = InsideAssetRoot(file, _docs.AssetRoot())) {
      found.abs = *inside;
      found.inside = true;
      found.exists = fs::is_regular_file(found.abs);
    }
    return _templatePaths.emplace(file, std::move(found)).first->second;
  }

  Documents& _docs;
  Reporter& _report;
  MonotonicArena& _arena;
  std::vector<std::string> _stack;  // template files being expanded, outermost first
  // Owned by the Expansion, so the ids are still there once the Expander is gone.
  std::unordered_set<std::string>& _failedIds;
  std::unordered_map<std::string, TemplatePath> _templatePaths;
  std::string _scratch;  // a full id being put together
};

// Overrides may have renamed objects after their paths were given: each path is made again from its
// parent's, and kept when it reads the same (as it nearly always does).
void AssignPaths(ObjectDesc& d, std::string_view parentPath, MonotonicArena& arena) {
  // Compares in place to avoid building a string. If an override renames "trail" to "tail",
  // "ball1/trail" no longer matches and is made again; its children then differ from the new
  // parent path and follow. That is why a parent is settled before its children.
  const bool same = parentPath.empty() ? d.path == d.name
                                       : d.path.size() == parentPath.size() + 1 + d.name.size() &&
                                             d.path.substr(0, parentPath.size()) == parentPath && d.path[parentPath.size()] == '/' &&
                                             d.path.substr(parentPath.size() + 1) == d.name;
  if (!same) d.path = parentPath.empty() ? arena.Copy(d.name) : arena.Join({parentPath, "/", d.name});
  for (auto& c : d.children) AssignPaths(c, d.path, arena);
}

// Enters every id in the table, reporting those used twice.
void CheckIds(ObjectDesc& d, IdTable& ids, Reporter& report) {
  auto check = [&](std::string_view id, const Where& w, std::string_view component) {
    // Covers components without an id and objects whose id was already reported as bad.
    if (id.empty()) return IdTable::kNone;
    bool fresh = false;
    // The table gets the address of the Where inside the description, so the tree must already be
    // in its final place. Objects and components share one table across all roots, so a component
    // may not reuse an object's id.
    const std::uint32_t entry = ids.Add(id, &w, fresh);
    if (!fresh) {
      const Where& first = *ids[entry].first;
      report.Add(w, d.path, component, "", "duplicate id " + Quoted(id) + " (first used in " + first.doc->displayPath + " line " +
                                               std::to_string(first.doc->LineOf(first.value)) + ")");
    }
    // A duplicate gets the entry of the first use.
    return entry;
  };
  d.idEntry = check(d.fullId, d.where, "");
  for (auto& c : d.components) c.idEntry = check(c.fullId, c.where, c.type);
  for (auto& c : d.children) CheckIds(c, ids, report);
}

}  // namespace

// The roots list lies in the arena and allocates from it, so _arena must be declared ahead of
// _roots: members are initialised in declaration order.
Expansion::Expansion() : _arena(std::make_unique<MonotonicArena>()), _roots(_arena->Make<ObjectDescs>(ArenaAllocator<ObjectDesc>(*_arena))) {}

// A root that fails to expand is left out and `onRoot` is not called for it. Duplicate ids go to
// `idReport`, apart from the other problems. `absPath` matters for a template file, where it
// starts the cycle check.
void ExpandFile(Expansion& out, Documents& docs, Reporter& report, Reporter& idReport, const JsonDocument& doc,
                const std::string& absPath, bool templateFile, const std::function<void(const ObjectDesc&)>& onRoot) {
  Expander expand(docs, report, out.Arena(), out.failedIds);
  ObjectDescs& roots = out.Roots();
  // The order counts: duplicate messages use the final paths, and `onRoot` gets a root whose id
  // entries are filled in.
  auto finish = [&](ObjectDesc& d) {
    AssignPaths(d, "", out.Arena());
    CheckIds(d, out.ids, idReport);
    onRoot(d);
  };
  if (templateFile) {
    if (auto d = expand.TemplateFile(doc, absPath)) {
      // The root is moved into the list before `finish` runs, so the addresses entered in the id
      // table are those of the stored tree.
      roots.push_back(std::move(*d));
      finish(roots.back());
    }
  } else {
    expand.Scene(doc, roots, finish);
  }
}

}  // namespace engine::detail
