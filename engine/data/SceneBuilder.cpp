#include "engine/data/SceneBuilder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/AssetPath.h"
#include "engine/data/JsonDocument.h"
#include "engine/data/JsonFieldValue.h"
#include "engine/data/SceneExpander.h"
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

// Creates objects and components, then reads fields and resolves references, root by root.
class Builder final : public FieldLoadContext {
  // What was made for each id of the build, by its entry in the id table. An id given twice (which
  // fails the build) names the last object and the last component made with it.
  struct Made {
    GameObject* object = nullptr;
    Component* component = nullptr;
    bool componentFailed = false;  // a component with this id has a type nobody registered
  };

 public:
  // `top` is the file being built: problems that file made are reported at its lines.
  // `expansion` is still being filled while roots are created; its ids and failed ids are complete
  // once the last root is.
  Builder(Engine& engine, const BuildRequest& request, const JsonDocument& top, const Expansion& expansion)
      : _engine(engine), _request(request), _top(top), _failedIds(expansion.failedIds), _ids(expansion.ids) {}

  /// Problems go to `report` from here on.
  void ReportTo(Reporter& report) { _report = &report; }

  /// Creates a root and everything under it (fields are read by FillNewRoot or FillTheRest).
  GameObject& CreateRoot(const ObjectDesc& d) {
    _made.resize(_ids.Size());
    _roots.push_back(RootFill{&d, _created.size(), false, {}});
    return Create(d, nullptr);
  }

  /// Reads the fields of the root created last, while it is fresh in memory, unless a field names an
  /// id the file has not reached yet: then what was read is dropped and the root waits for FillTheRest.
  void FillNewRoot() {
    RootFill& root = _roots.back();
    const std::unordered_set<std::string> failedTemplatesBefore = _failedTemplates;
    try {
      FillRoot(root);
    } catch (const NotYetKnown&) {
      root.errors.clear();
      root.filled = false;
      _failedTemplates = failedTemplatesBefore;
    }
  }

  /// Once every root is expanded and created: reads the roots that waited, and hands over the
  /// problems in file order. A file with problems anywhere is read again from its first root, as
  /// if nothing had been read early, so its list of problems is the same whatever the order of its
  /// roots (a broken template is reported at its first use, say).
  void FillTheRest(bool problemsSoFar, std::vector<SceneLoadError>& errors) {
    _allExpanded = true;
    for (const RootFill& root : _roots) problemsSoFar = problemsSoFar || !root.errors.empty();
    if (problemsSoFar) {
      _failedTemplates.clear();
      for (RootFill& root : _roots) {
        root.errors.clear();
        root.filled = false;
      }
    }
    for (RootFill& root : _roots) {
      if (!root.filled) FillRoot(root);
      errors.insert(errors.end(), root.errors.begin(), root.errors.end());
    }
  }

  GameObject& Create(const ObjectDesc& d, GameObject* parent) {
    GameObject* go;
    if (parent) {
      go = &_engine.CreateObject(std::string(d.name), parent->GetTransform());
      go->SetActive(d.active);
    } else if (_request.scene) {
      go = &_engine.CreateObject(std::string(d.name), _request.scene);
      go->SetActive(false);  // the file's flag is applied once every field is set
    } else {
      go = &_engine.CreateTemplate(std::string(d.name));
      go->SetActive(d.active);
    }
    go->Reserve(d.components.size(), d.children.size());
    if (!parent && _request.onRootCreated) _request.onRootCreated(*go);
    go->SetTag(std::string(d.tag));
    go->SetLayer(d.layer);
    go->GetTransform().SetLocal(d.position, EulerZXY(d.rotation), d.scale);
    if (d.idEntry != IdTable::kNone) _made[d.idEntry].object = go;
    const ComponentRegistry& registry = _engine.GetRegistry();
    for (const ComponentDesc& cd : d.components) {
      const ComponentType* type = registry.Find(cd.type);
      if (!type) {
        _report->Add(cd.where, d.path, cd.type, "",
                    cd.type == "Transform" ? "the transform is set by the object's \"transform\" key, not as a component"
                                           : "unknown component type " + Quoted(cd.type));
        if (cd.idEntry != IdTable::kNone) _made[cd.idEntry].componentFailed = true;
        continue;
      }
      Component& c = go->AttachComponent(type->create());
      _created.emplace_back(&cd, &c);
      if (cd.idEntry != IdTable::kNone) _made[cd.idEntry].component = &c;
      if (!cd.enabled) {
        if (auto* b = dynamic_cast<Behaviour*>(&c)) b->SetEnabled(false);
        else _report->Add(cd.where, d.path, cd.type, "", "enabled: this component has no enabled switch");
      }
    }
    for (const ObjectDesc& child : d.children) Create(child, go);
    return *go;
  }

  void Fill(const ObjectDesc& d, const Where& parentPlace) {
    const Where& place = PlaceInTop(d.where, parentPlace);
    for (const ComponentDesc& cd : d.components) {
      Component* made = Created(cd, _fillCursor);
      if (!made) continue;
      Component& c = *made;
      const ComponentType& type = *_engine.GetRegistry().Find(cd.type);
      for (auto& [name, value] : cd.fields) {
        const FieldInfo* field = type.FindField(name);
        if (!field) {
          std::string known;
          for (auto& f : type.fields) known += (known.empty() ? "" : ", ") + f.name;
          _report->Add(value.where, d.path, cd.type, name,
                      "unknown field" + (known.empty() ? " (" + std::string(cd.type) + " has no fields)" : " (" + std::string(cd.type) + " has: " + known + ")"));
          continue;
        }
        _scope = value.scope;
        try {
          field->load(c, ToFieldValue(*value.value), *this);
          if (field->assetFile) CheckAssetFile(*value.value);
          CheckOperations(*value.value, "", d, cd, name, value);
        } catch (const FieldError& e) {
          _report->Add(value.where, d.path, cd.type, name, e.what());
        } catch (const AlreadyReported&) {
        } catch (const std::exception& e) {
          _report->Add(value.where, d.path, cd.type, name, e.what());
        }
      }
      // An empty value is reported where it was written (an instance's override, say); a value never
      // given, where the built file should have given it: at the component, or at the template instance
      // that holds it.
      if (_request.checkRequired)
        for (const FieldInfo& f : type.fields) {
          if (!f.required) continue;
          const auto written = std::find_if(cd.fields.begin(), cd.fields.end(), [&](auto& v) { return v.first == f.name; });
          if (written == cd.fields.end()) _report->Add(PlaceInTop(cd.where, place), d.path, cd.type, f.name, "required field is not set");
          else if (!f.isSet(c)) _report->Add(written->second.where, d.path, cd.type, f.name, "required field is empty");
        }
    }
    for (const ObjectDesc& child : d.children) Fill(child, place);
  }

  // Runs every created component's scene-data check, reporting at the component's place in the file.
  void RunDataChecks(const ObjectDescs& descs) {
    std::set<std::string, std::less<>> types, tags;
    std::function<void(const ObjectDesc&)> gather = [&](const ObjectDesc& d) {
      tags.emplace(d.tag);
      for (auto& cd : d.components) types.emplace(cd.type);
      for (auto& c : d.children) gather(c);
    };
    for (auto& d : descs) gather(d);
    struct Check final : SceneDataCheck {
      Reporter* report;
      const ObjectDesc* object = nullptr;
      const ComponentDesc* component = nullptr;
      Where place;  // the component's place in the built file (an instance's, for a template's component)
      bool inScene = false;
      const std::set<std::string, std::less<>>* types;
      const std::set<std::string, std::less<>>* tags;
      std::set<std::string> sceneProblems;
      void Problem(const std::string& message) override { report->Add(component->where, object->path, component->type, "", message); }
      void SceneProblem(const std::string& message) override {
        if (sceneProblems.insert(message).second) report->Add(place, "", "", "", message + " (needed by " + std::string(object->path) + ")");
      }
      bool InScene() const override { return inScene; }
      bool SceneHas(std::string_view type) const override { return types->count(type) > 0; }
      bool SceneHasTag(std::string_view tag) const override { return tags->count(tag) > 0; }
      bool FieldWritten(std::string_view field) const override {
        return std::any_of(component->fields.begin(), component->fields.end(), [&](auto& f) { return f.first == field; });
      }
    } check;
    check.report = _report;
    check.inScene = !_request.templateFile;
    check.types = &types;
    check.tags = &tags;
    std::size_t checkCursor = 0;
    std::function<void(const ObjectDesc&, const Where&)> visit = [&](const ObjectDesc& d, const Where& parentPlace) {
      const Where& place = PlaceInTop(d.where, parentPlace);
      for (auto& cd : d.components) {
        Component* made = Created(cd, checkCursor);
        if (!made) continue;
        const ComponentType* type = _engine.GetRegistry().Find(cd.type);
        if (!type || !type->check) continue;
        check.object = &d;
        check.component = &cd;
        check.place = PlaceInTop(cd.where, place);
        type->check(*made, check);
      }
      for (auto& c : d.children) visit(c, place);
    };
    for (auto& d : descs) visit(d, d.where);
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
    const Made& made = MadeFor(full);
    if (made.object) return made.object;
    if (made.component) throw FieldError(Quoted(id) + " is a component id; this field holds an object");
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
      const Made& made = MadeFor(full);
      if (made.component) {
        Component* c = made.component;
        const ComponentType* ct = _engine.GetRegistry().Find(*c);
        if (named && ct && ct->name != *named) throw FieldError("component " + Quoted(id) + " is a " + ct->name + ", not a " + *named);
        if (!accepts(*c)) throw FieldError("component " + Quoted(id) + " is a " + (ct ? ct->name : "component") + "; this field holds a " + wanted);
        return c;
      }
      if (made.componentFailed || _failedIds.count(full)) throw AlreadyReported{};
      if (!made.object) throw FieldError("dangling reference: no object or component with id " + Quoted(id));
      object = made.object;
      what = "object " + Quoted(id);
    }
    if (named) {
      Component* c = nullptr;
      if (*named == "Transform") {
        c = &object->GetTransform();
      } else {
        const ComponentType* ct = _engine.GetRegistry().Find(*named);
        if (!ct) throw FieldError("unknown component type " + Quoted(*named));
        for (auto& owned : object->Components()) {
          const Component& candidate = *owned;
          if (std::type_index(typeid(candidate)) == ct->type) {
            c = owned.get();
            break;
          }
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
  // The component made for `cd`, or nullptr if none was. Every pass walks the descriptions in the
  // order Create made them, so the next one made is the only candidate.
  Component* Created(const ComponentDesc& cd, std::size_t& cursor) const {
    if (cursor >= _created.size() || _created[cursor].first != &cd) return nullptr;
    return _created[cursor++].second;
  }

  // `where` if it lies in the built file, else the place in that file of its nearest ancestor there.
  const Where& PlaceInTop(const Where& where, const Where& ancestorPlace) const {
    return where.doc == &_top ? where : ancestorPlace;
  }

  // Calls by name ({"target": component, "operation": name}, as buttons hold them, in lists and groups
  // of any field) must name an operation the target's type registered.
  void CheckOperations(const Json& v, const std::string& at, const ObjectDesc& d, const ComponentDesc& cd,
                       std::string_view field, const FieldValue& fv) {
    if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) CheckOperations(v[i], at + "element " + std::to_string(i) + ": ", d, cd, field, fv);
      return;
    }
    if (!v.is_object()) return;
    if (v.contains("target") && v.contains("operation") && v["target"].is_object() && v["operation"].is_string()) {
      Component* target = nullptr;
      try {
        target = ResolveComponent(v["target"], typeid(Component), [](const Component&) { return true; });
      } catch (const NotYetKnown&) {
        throw;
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
      _report->Add(fv.where, d.path, cd.type, field, message);
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) CheckOperations(it.value(), at + it.key() + ": ", d, cd, field, fv);
  }

  // A field naming a file of the assets (a texture): a path inside the asset root, or empty for none.
  void CheckAssetFile(const Json& value) const {
    if (!value.is_string()) return;
    const std::string& file = value.get_ref<const std::string&>();
    if (!file.empty() && !InsideAssetRoot(file, _request.assetRoot)) throw FieldError(OutsideAssetRootMessage("file", file));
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
    std::optional<std::string> inside = InsideAssetRoot(file, _request.assetRoot);
    if (!inside) throw FieldError(OutsideAssetRootMessage("template file", file));
    const std::string& abs = *inside;
    if (!fs::is_regular_file(abs)) throw FieldError("template file " + Quoted(file) + " not found");
    if (_failedTemplates.count(abs)) throw AlreadyReported{};
    std::vector<SceneLoadError> errors;
    GameObject* t = TemplateLibrary::Of(_engine).TryLoad(abs, _request.assetRoot, errors);
    if (!t) {
      for (auto& e : errors) _report->All().push_back(e);
      _failedTemplates.insert(abs);
      throw FieldError("template " + Quoted(file) + " could not be loaded");
    }
    return t;
  }

  Engine& _engine;
  const BuildRequest& _request;
  const JsonDocument& _top;
  Reporter* _report = nullptr;
  const std::unordered_set<std::string>& _failedIds;
  const Scope* _scope = nullptr;
  const IdTable& _ids;
  std::vector<Made> _made;

  // What was made for `fullId`. While roots are still being expanded, an id not seen yet may belong
  // to a later root: the root being read early waits (NotYetKnown).
  const Made& MadeFor(const std::string& fullId) const {
    static const Made kNothing;
    const std::uint32_t entry = _ids.Find(fullId);
    if (entry != IdTable::kNone) return _made[entry];
    if (!_allExpanded && !_failedIds.count(fullId)) throw NotYetKnown{};
    return kNothing;
  }

  std::unordered_set<std::string> _failedTemplates;
  std::vector<std::pair<const ComponentDesc*, Component*>> _created;  // in the order Create made them
  std::size_t _fillCursor = 0;

  // Thrown while a root is read early, by a reference to an id the file has not reached yet.
  struct NotYetKnown {};
  struct RootFill {
    const ObjectDesc* desc;
    std::size_t createdStart;  // its first component's place in _created
    bool filled = false;
    std::vector<SceneLoadError> errors;  // what reading its fields found
  };
  std::vector<RootFill> _roots;
  bool _allExpanded = false;

  void FillRoot(RootFill& root) {
    Reporter report(root.errors);
    struct Restore {
      Reporter*& current;
      Reporter* outer;
      ~Restore() { current = outer; }
    } restore{_report, _report};
    _report = &report;
    _fillCursor = root.createdStart;
    Fill(*root.desc, root.desc->where);
    root.filled = true;
  }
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
  struct FilesOut {
    const Documents& docs;
    std::vector<std::string>* out;
    ~FilesOut() {
      if (out) *out = docs.Files();
    }
  } filesOut{docs, request.filesRead};
  if (!doc) return false;
  // Each root is created, and its fields read, as soon as it is expanded, while its description is
  // still in the caches (a root naming an object further down is read at the end). Problems keep the
  // order of the steps: every expansion problem, then duplicate ids, then what creating found, then
  // what reading fields found, root by root.
  std::vector<SceneLoadError> idErrors, createErrors;
  Reporter idReport(idErrors), createReport(createErrors);
  Expansion expansion;
  Builder builder(engine, request, *doc, expansion);
  builder.ReportTo(createReport);
  ExpandFile(expansion, docs, report, idReport, *doc, abs, request.templateFile, [&](const ObjectDesc& d) {
    roots.push_back(&builder.CreateRoot(d));
    builder.FillNewRoot();
  });
  errors.insert(errors.end(), idErrors.begin(), idErrors.end());
  errors.insert(errors.end(), createErrors.begin(), createErrors.end());
  builder.FillTheRest(errors.size() > before, errors);
  builder.ReportTo(report);
  const ObjectDescs& descs = expansion.Roots();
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
