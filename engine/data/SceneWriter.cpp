/*
 * Turns live object trees into indented JSON scene and template text. One Writer makes two passes:
 * AssignIds walks the trees and names their objects, then Object builds the JSON, handing the
 * Writer to each field's save function as the context that turns pointers into references. All ids
 * must be assigned before the first Object call, because a field may refer to an object that is
 * written later. ShortenFloats runs last, over the finished document.
 */
#include "engine/data/SceneWriter.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/FloatText.h"
#include "engine/data/JsonFieldValue.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Fields are floats; written as doubles they would read 0.10000000149011612. Keep the float's shortest form.
void ShortenFloats(Json& j) {
  if (j.is_number_float()) {
    j = std::strtod(FloatText(float(j.get<double>())).c_str(), nullptr);
  } else if (j.is_structured()) {
    for (auto& e : j) ShortenFloats(e);
  }
}

// Angles come back from the quaternion as 9.999998; a file should read 10 and stay the same when rewritten.
Vec3 TidyAngles(Vec3 degrees) {
  for (int i = 0; i < 3; ++i) {
    // Keeps four decimals: 9.999998 scales to about 100000 and comes back as 10.
    float a = std::round(degrees[i] * 1e4f) / 1e4f;
    // Rounding can carry an angle such as 359.99997 up to 360, which is written as 0.
    if (a >= 360.0f) a -= 360.0f;
    // Negative zero equals zero here, so -0.00001, which rounds to -0, is written as plain 0.
    degrees[i] = a == 0.0f ? 0.0f : a;
  }
  return degrees;
}

class Writer final : public FieldSaveContext {
 public:
  explicit Writer(Engine& engine) : _engine(engine) {}

  // Visits the parent before its children, so on a name clash the object met first keeps the plain
  // name: three objects called Fence become "Fence", "Fence 2" and "Fence 3".
  void AssignIds(const GameObject& o) {
    std::string base = o.Name().empty() ? "object" : o.Name();
    for (char& c : base)
      if (c == '/') c = '-';
    std::string id = base;
    for (int n = 2; _usedIds.count(id); ++n) id = base + " " + std::to_string(n);
    _usedIds.insert(id);
    _objectIds[&o] = id;
    // A component that is not the first of its type on its object needs an id of its own to be referred to.
    std::unordered_map<std::type_index, int> seen;
    // Counts by dynamic class. The second Counter on object "Fence" gets the id "Fence#2"; the
    // first gets none, as ComponentRef can name it by owner and type.
    for (auto& c : o.Components()) {
      const Component& component = *c;
      int n = seen[std::type_index(typeid(component))]++;
      if (n > 0) {
        std::string cid = id + "#" + std::to_string(n + 1);
        _usedIds.insert(cid);
        _componentIds[c.get()] = cid;
      }
    }
    for (Transform* child : o.GetTransform().Children()) AssignIds(child->GetGameObject());
  }

  // Needs AssignIds to have covered this tree, else the id lookup throws. Tag, layer, active and
  // enabled are written only when they differ from the values tested here; the transform is always
  // written.
  Json Object(const GameObject& o) {
    Json j = Json::object();
    j["id"] = _objectIds.at(&o);
    j["name"] = o.Name();
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (!o.ActiveSelf()) j["active"] = false;
    const Transform& t = o.GetTransform();
    Vec3 p = t.LocalPosition(), r = TidyAngles(ToEulerZXY(t.LocalRotation())), s = t.LocalScale();
    j["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z}}, {"scale", {s.x, s.y, s.z}}};
    Json components = Json::array();
    for (auto& c : o.Components()) {
      // The transform is in the component list too, but its values are already under "transform".
      if (c.get() == &t) continue;
      const Component& component = *c;
      const ComponentType* type = _engine.GetRegistry().Find(component);
      // Stops the whole write, since skipping the component would lose its data silently.
      if (!type) throw std::runtime_error("cannot write '" + o.Name() + "': a component of class " + typeid(component).name() + " is not registered");
      Json cj = {{"type", type->name}};
      if (auto it = _componentIds.find(c.get()); it != _componentIds.end()) cj["id"] = it->second;
      if (!c->Enabled()) cj["enabled"] = false;
      Json fields = Json::object();
      for (const FieldInfo& f : type->fields) fields[f.name] = ToJson(f.save(*c, *this));
      if (!fields.empty()) cj["fields"] = std::move(fields);
      components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.Children()) children.push_back(Object(child->GetGameObject()));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
  }

  // Objects being written win over templates. PathOf matches only the root object of a template,
  // so a reference to one of its children ends in the exception. `object` must not be null.
  FieldValue ObjectRef(const GameObject* object) override {
    if (auto it = _objectIds.find(object); it != _objectIds.end()) return FieldValue::Members{{"ref", it->second}};
    std::string path = TemplateLibrary::Of(_engine).PathOf(*object);
    if (!path.empty()) return FieldValue::Members{{"template", path}};
    throw std::runtime_error("cannot write a reference to '" + object->Name() + "': it is neither written nor a loaded template");
  }

  // A component with its own id is named by that id alone. Otherwise the reference to its owner is
  // extended with the type, as in {"ref": "Fence", "component": "Counter"}.
  FieldValue ComponentRef(const Component* component) override {
    if (auto it = _componentIds.find(component); it != _componentIds.end()) return FieldValue::Members{{"ref", it->second}};
    const GameObject& owner = component->GetGameObject();
    std::string type;
    if (dynamic_cast<const Transform*>(component)) type = "Transform";
    else if (const ComponentType* ct = _engine.GetRegistry().Find(*component)) type = ct->name;
    else throw std::runtime_error("cannot write a reference to an unregistered component on '" + owner.Name() + "'");
    FieldValue j = ObjectRef(&owner);
    j.Set("component", type);
    return j;
  }

 private:
  Engine& _engine;
  std::unordered_map<const GameObject*, std::string> _objectIds;
  std::unordered_map<const Component*, std::string> _componentIds;
  std::unordered_set<std::string> _usedIds;
};

}  // namespace

namespace {

// The roots share one Writer, so they draw on one set of used ids and can refer to each other.
Json SceneDocument(Engine& engine, const std::vector<GameObject*>& roots) {
  Writer w(engine);
  for (GameObject* r : roots) w.AssignIds(*r);
  Json objects = Json::array();
  for (GameObject* r : roots) objects.push_back(w.Object(*r));
  Json doc = {{"objects", std::move(objects)}};
  ShortenFloats(doc);
  return doc;
}

}  // namespace

std::string WriteSceneText(Engine& engine, const std::vector<GameObject*>& roots) {
  return SceneDocument(engine, roots).dump(2);
}

// Only this tree gets ids, so a reference from it to any other object must be to a loaded
// template.
std::string WriteTemplateText(Engine& engine, const GameObject& root) {
  Writer w(engine);
  w.AssignIds(root);
  Json doc = {{"root", w.Object(root)}};
  ShortenFloats(doc);
  return doc.dump(2);
}

void WriteSceneFile(Engine& engine, const Scene& scene, const std::string& path) {
  // Built before the file is opened: if an object cannot be written, the exception leaves an
  // existing file at `path` untouched.
  std::string text = WriteSceneText(engine, scene.Roots());
  // Binary mode keeps line ends as "\n" on Windows too.
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write scene file '" + path + "'");
  out << text << "\n";
  if (!out) throw std::runtime_error("cannot write scene file '" + path + "'");
}

}  // namespace engine
