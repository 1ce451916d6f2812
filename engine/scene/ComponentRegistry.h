#pragma once
// The component registry: for each component type its name, its editor-set fields and its operations
// callable by name. One description serves scene files, copying (instantiate), button bindings and
// delayed calls. Each component registers itself in a few lines next to its class:
//
//   void Fence::Register(ComponentRegistry& r) {
//     r.Add<Fence>("Fence")
//         .Field("numberOfHits", &Fence::numberOfHits)
//         .Field("hitRepresentation", &Fence::hitRepresentation, FieldFlags::Required)
//         .Operation("DecreaseHits", &Fence::DecreaseHits);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

/// Required: the scene data must fill the field. AssetFile: a string naming a file of the assets (a
/// texture), which must lie inside the build's asset root.
enum class FieldFlags { None = 0, Required = 1, AssetFile = 2 };

/// What a component's scene-data check (`mowball --check`) may ask of the file, and where it reports.
/// Checks look past the fields: a child at an index, a body, a partner in the scene.
class SceneDataCheck {
 public:
  virtual ~SceneDataCheck() = default;
  /// Reports a problem of the component being checked (file, line and object are added).
  virtual void Problem(const std::string& message) = 0;
  /// Reports a problem of the scene as a whole ("the scene has no hub"), once per file however many
  /// components find it.
  virtual void SceneProblem(const std::string& message) = 0;
  /// True for a scene file; false for a template, whose scene is not known.
  virtual bool InScene() const = 0;
  /// Whether the scene file holds a component registered as `typeName` (anywhere, instances included).
  virtual bool SceneHas(std::string_view typeName) const = 0;
  /// Whether the scene file holds an object tagged `tag`.
  virtual bool SceneHasTag(std::string_view tag) const = 0;
  /// Whether the file gives the component being checked a value for `field` (in the component itself
  /// or in a template instance's overrides); a field it leaves out keeps the component's default.
  virtual bool FieldWritten(std::string_view field) const = 0;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool required = false;
  /// Whether the field names a file of the assets (FieldFlags::AssetFile).
  bool assetFile = false;
  /// Whether the field is a reference (object or component), possibly inside an array.
  bool isReference = false;
  std::function<void(const Component& src, Component& dst, const RemapTable&)> copy;
  std::function<void(Component&, const FieldValue&, FieldLoadContext&)> load;
  std::function<FieldValue(const Component&, FieldSaveContext&)> save;
  /// For required references: whether the value is set (all elements, for arrays).
  std::function<bool(const Component&)> isSet;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> operations;
  /// The component's scene-data check, if it has one.
  std::function<void(const Component&, SceneDataCheck&)> check;

  const FieldInfo* FindField(std::string_view fieldName) const;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : _type(type) {}

  /// An editor-set field: copied by instantiate, read from and written to scene files.
  template <class V>
  ComponentTypeBuilder& Field(std::string name, V T::*member, FieldFlags flags = FieldFlags::None) {
    using Codec = FieldCodec<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec::TypeName();
    f.required = flags == FieldFlags::Required;
    f.assetFile = flags == FieldFlags::AssetFile;
    f.isReference = IsReferenceType<V>();
    f.copy = [member](const Component& src, Component& dst, const RemapTable& table) {
      auto& d = static_cast<T&>(dst).*member;
      d = static_cast<const T&>(src).*member;
      Codec::Remap(d, table);
    };
    f.load = [member](Component& c, const FieldValue& j, FieldLoadContext& ctx) { Codec::Load(j, static_cast<T&>(c).*member, ctx); };
    f.save = [member](const Component& c, FieldSaveContext& ctx) { return Codec::Save(static_cast<const T&>(c).*member, ctx); };
    f.isSet = [member](const Component& c) { return IsSet(static_cast<const T&>(c).*member); };
    _type.fields.push_back(std::move(f));
    return *this;
  }

  /// The scene-data check: `void CheckSceneData(SceneDataCheck&) const` on the component.
  ComponentTypeBuilder& Check(void (T::*check)(SceneDataCheck&) const) {
    _type.check = [check](const Component& c, SceneDataCheck& k) { (static_cast<const T&>(c).*check)(k); };
    return *this;
  }

  /// A public operation callable by name (buttons, delayed calls).
  ComponentTypeBuilder& Operation(std::string name, void (T::*op)()) {
    _type.operations[std::move(name)] = [op](Component& c) { (static_cast<T&>(c).*op)(); };
    return *this;
  }

 private:
  template <class V>
  static constexpr bool IsReferenceType() {
    if constexpr (IsRef<V>::value) return true;
    else if constexpr (requires(const V& x) { x.begin(); } && !std::is_same_v<V, std::string>)
      return IsReferenceType<typename V::value_type>();
    else return false;
  }
  template <class V>
  static bool IsSet(const V& v) {
    if constexpr (IsRef<V>::value) return bool(v);
    else if constexpr (requires(const V& x) { x.begin(); } && !std::is_same_v<V, std::string>) {
      for (auto& e : v)
        if (!IsSet(e)) return false;
      return true;
    } else return true;
  }
  ComponentType& _type;
};

class ComponentRegistry {
 public:
  /// Registers T under `name`; T must be default-constructible. Registering a name twice is an error.
  template <class T>
  ComponentTypeBuilder<T> Add(std::string name) {
    ComponentType& t = AddType(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(MakeComponent<T>()); });
    return ComponentTypeBuilder<T>(t);
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* Find(const Component& c) const { return Find(std::type_index(typeid(c))); }
  /// Every registered type, in registration order.
  const std::vector<std::unique_ptr<ComponentType>>& Types() const { return _types; }

  /// Calls operation `operation` on `c`; false when its type has no such operation.
  bool Invoke(Component& c, std::string_view operation) const;

 private:
  ComponentType& AddType(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
  std::vector<std::unique_ptr<ComponentType>> _types;
  std::map<std::string, ComponentType*, std::less<>> _byName;
  std::map<std::type_index, ComponentType*> _byType;
};

}  // namespace engine
