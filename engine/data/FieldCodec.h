/*
 * Picks, at compile time, how a field of a given C++ type is loaded from JSON, saved to it and
 * redirected after a copy. Each FieldCodec specialisation has the same four static functions, so
 * vectors, arrays and value groups work by calling the codec of what they contain, to any depth.
 * Plain values need no context; references go through FieldLoadContext and FieldSaveContext, which
 * turn JSON into objects and back. Bad input throws FieldError, and vectors and groups put the
 * element or member in front of the message as it passes outward. Remap changes only references
 * and does nothing for plain values.
 */
#pragma once
// How each type of editor-set field is copied (instantiate), read from and written to scene files.
// Supported: bool, int, float, std::string, Vec2, Vec3, Color, enums, LayerMask, Ref<GameObject>,
// Ref<Transform> and Ref<any component>, std::vector and std::array of those, and value groups
// (structs with a static Fields() listing their members, see Member()).
#include <array>
#include <cstdint>
#include <limits>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// Declarations are enough here because the Ref codec is a template: the classes must be complete
// only where it is instantiated.
class GameObject;
class Component;
class Transform;

using Json = nlohmann::json;
/// Maps objects of a copied tree (objects and components) to their copies.
using RemapTable = std::unordered_map<const Object*, Object*>;

/// A bit mask of layers (bit i set = layer i included).
struct LayerMask {
  int value = 0;
  // The range test comes first because shifting an int by a negative amount or by 32 or more is
  // undefined. With value -1 every layer from 0 to 31 is included, as the right shift copies the
  // sign bit.
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

/// A field value that cannot be read; the loader adds file, object and field to the message.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What reading a reference needs from the scene loader.
class FieldLoadContext {
 public:
  virtual ~FieldLoadContext() = default;
  /// The object a reference value names ({"ref": id} or {"template": path}); nullptr for JSON null.
  virtual GameObject* ResolveObject(const Json& value) = 0;
  /// The component a reference value names (on the referenced object, or by its own id). `accepts`
  /// tells whether a component can be held by the field (its class is `type` or derives from it).
  virtual Component* ResolveComponent(const Json& value, const std::type_info& type,
                                      const std::function<bool(const Component&)>& accepts) = 0;
};

/// What writing a reference needs from the scene writer.
class FieldSaveContext {
 public:
  virtual ~FieldSaveContext() = default;
  virtual Json ObjectRef(const GameObject* object) = 0;
  virtual Json ComponentRef(const Component* component) = 0;
};

/// One member of a value group: `static auto Fields() { return std::tuple{Member("x", &S::x), ...}; }`.
template <class S, class T>
struct MemberField {
  // Only the pointer is kept, so the name must outlive the field list, as a string literal does.
  const char* name;
  // A pointer to member names the field without an instance, so one static list serves every
  // object of the group.
  T S::*member;
};
template <class S, class T>
constexpr MemberField<S, T> Member(const char* name, T S::*member) {
  return {name, member};
}

// A type becomes a group just by having a static Fields() that can be called without arguments.
template <class T>
concept ValueGroup = requires { T::Fields(); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

// The second parameter exists for enable_if, which lets one specialisation cover all enums.
template <class T, class Enable = void>
struct FieldCodec;  // unsupported field types fail to compile here

namespace detail {
inline float NumberOf(const Json& j, const char* what) {
  // Whole numbers pass too, so a float field may be written as 3 instead of 3.0.
  if (!j.is_number()) throw FieldError(std::string("expected ") + what + ", got " + j.type_name());
  return j.get<float>();
}
// A whole number that fits an int; a larger one would wrap silently into some other value.
inline int IntOf(const Json& j, const char* what) {
  // The test is on how the number is stored, so 3.0 is refused although its value is whole.
  if (!j.is_number_integer()) throw FieldError(std::string("expected ") + what + ", got " + j.type_name());
  // Unsigned values need their own comparison, since the largest of them would turn negative when
  // read as int64. So 2147483648 is stopped by the first test, while -2147483648 takes the signed
  // path and just fits.
  bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                                     : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                           j.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) throw FieldError(std::string("expected ") + what + ", got " + j.dump() + ", which is out of range");
  return j.get<int>();
}
template <std::size_t N>
std::array<float, N> Numbers(const Json& j, const char* what) {
  // The length must match exactly: nothing is padded or dropped, and the indexing below stays in
  // range.
  if (!j.is_array() || j.size() != N)
    throw FieldError(std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers");
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = NumberOf(j[i], "a number");
  return out;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Load(const Json& j, bool& v, FieldLoadContext&) {
    if (!j.is_boolean()) throw FieldError(std::string("expected a bool, got ") + j.type_name());
    v = j.get<bool>();
  }
  static Json Save(const bool& v, FieldSaveContext&) { return v; }
  static void Remap(bool&, const RemapTable&) {}
};

template <>
struct FieldCodec<int> {
  static std::string TypeName() { return "int"; }
  static void Load(const Json& j, int& v, FieldLoadContext&) {
    v = detail::IntOf(j, "an int");
  }
  static Json Save(const int& v, FieldSaveContext&) { return v; }
  static void Remap(int&, const RemapTable&) {}
};

template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static void Load(const Json& j, float& v, FieldLoadContext&) { v = detail::NumberOf(j, "a float"); }
  static Json Save(const float& v, FieldSaveContext&) { return v; }
  static void Remap(float&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Load(const Json& j, std::string& v, FieldLoadContext&) {
    if (!j.is_string()) throw FieldError(std::string("expected a string, got ") + j.type_name());
    v = j.get<std::string>();
  }
  static Json Save(const std::string& v, FieldSaveContext&) { return v; }
  static void Remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec2> {
  static std::string TypeName() { return "Vec2"; }
  static void Load(const Json& j, Vec2& v, FieldLoadContext&) {
    auto a = detail::Numbers<2>(j, "a Vec2");
    v = {a[0], a[1]};
  }
  static Json Save(const Vec2& v, FieldSaveContext&) { return Json::array({v.x, v.y}); }
  static void Remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec3> {
  static std::string TypeName() { return "Vec3"; }
  static void Load(const Json& j, Vec3& v, FieldLoadContext&) {
    auto a = detail::Numbers<3>(j, "a Vec3");
    v = {a[0], a[1], a[2]};
  }
  static Json Save(const Vec3& v, FieldSaveContext&) { return Json::array({v.x, v.y, v.z}); }
  static void Remap(Vec3&, const RemapTable&) {}
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "Color"; }
  static void Load(const Json& j, Color& v, FieldLoadContext&) {
    // Three numbers mean an opaque colour: [1, 0.5, 0] loads as (1, 0.5, 0, 1). Any other shape
    // goes to the four-number reader, whose message names both forms.
    if (j.is_array() && j.size() == 3) {
      auto a = detail::Numbers<3>(j, "a Color");
      v = {a[0], a[1], a[2], 1};
    } else {
      auto a = detail::Numbers<4>(j, "a Color ([r, g, b] or [r, g, b, a])");
      v = {a[0], a[1], a[2], a[3]};
    }
  }
  static Json Save(const Color& v, FieldSaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Remap(Color&, const RemapTable&) {}
};

template <>
struct FieldCodec<LayerMask> {
  static std::string TypeName() { return "LayerMask"; }
  // 4294967295 goes through uint32 and becomes -1, while 4294967296 falls through to IntOf and is
  // refused as out of range.
  static void Load(const Json& j, LayerMask& v, FieldLoadContext&) {
    // Layer 31 is the sign bit: 2147483648 and up are written as unsigned numbers, -1 is every layer.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() <= 0xFFFFFFFFu) v.value = int(std::uint32_t(j.get<std::uint64_t>()));
    else v.value = detail::IntOf(j, "a layer mask (int)");
  }
  // Masks are written in signed form, so one read as 4294967295 is saved as -1; Load takes both to
  // the same bits.
  static Json Save(const LayerMask& v, FieldSaveContext&) { return v.value; }
  static void Remap(LayerMask&, const RemapTable&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() { return "enum"; }
  // Enums are kept in files as their underlying number, not by name. Renaming an enumerator leaves
  // existing scenes readable, but renumbering changes what they mean.
  static void Load(const Json& j, E& v, FieldLoadContext&) {
    if (!j.is_number_integer()) throw FieldError(std::string("expected an enum value (int), got ") + j.type_name());
    v = static_cast<E>(j.get<std::underlying_type_t<E>>());
  }
  static Json Save(const E& v, FieldSaveContext&) { return static_cast<std::underlying_type_t<E>>(v); }
  static void Remap(E&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "object";
    else return "component";
  }
  static void Load(const Json& j, Ref<T>& v, FieldLoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      v = ctx.ResolveObject(j);
    } else {
      // The predicate lets the resolver judge candidates without knowing T. For a Ref<Component>
      // every candidate fits, so no cast is made.
      Component* c = ctx.ResolveComponent(j, typeid(T), [](const Component& candidate) {
        if constexpr (std::is_same_v<T, Component>) return true;
        else return dynamic_cast<const T*>(&candidate) != nullptr;
      });
      T* t = dynamic_cast<T*>(c);
      // A null result from the resolver is allowed and empties the reference; only a component
      // that is not a T is an error.
      if (c && !t) throw FieldError("the referenced component has the wrong type");
      v = t;
    }
  }
  static Json Save(const Ref<T>& v, FieldSaveContext& ctx) {
    // A reference whose target has been destroyed also tests false, so it is saved as null like an
    // unset one.
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return ctx.ObjectRef(v.Get());
    else return ctx.ComponentRef(v.Get());
  }
  // Redirects a reference that points inside the copied tree to the matching copy. A target
  // missing from the table lies outside the tree and stays shared with the original; an empty
  // reference is left alone.
  static void Remap(Ref<T>& v, const RemapTable& table) {
    T* t = v.Get();
    if (!t) return;
    auto it = table.find(static_cast<const Object*>(t));
    // The cast down is unchecked, so the table must map each object to a copy of the same class.
    if (it != table.end()) v = static_cast<T*>(static_cast<Object*>(it->second));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() { return "array of " + FieldCodec<T>::TypeName(); }
  static void Load(const Json& j, std::vector<T>& v, FieldLoadContext& ctx) {
    if (!j.is_array()) throw FieldError(std::string("expected an array, got ") + j.type_name());
    // Elements are read into a new vector and moved over at the end, so a failure leaves v
    // untouched and success replaces the old contents instead of adding to them.
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Load(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        // Prefixes pile up from the inside out: a string in a nested list of floats reads "element
        // 2: element 0: expected a float, got string".
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Save(const std::vector<T>& v, FieldSaveContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Save(e, ctx));
    return a;
  }
  static void Remap(std::vector<T>& v, const RemapTable& table) {
    for (auto& e : v) FieldCodec<T>::Remap(e, table);
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName() + " array of " + std::to_string(N); }
  static void Load(const Json& j, std::array<T, N>& v, FieldLoadContext& ctx) {
    // N is part of the type, so unlike a vector the field cannot take its length from the file.
    if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N));
    // Elements are read straight into v, so those before a failing one already hold their new
    // values when the error leaves.
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Load(j[i], v[i], ctx);
  }
  static Json Save(const std::array<T, N>& v, FieldSaveContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Save(e, ctx));
    return a;
  }
  static void Remap(std::array<T, N>& v, const RemapTable& table) {
    for (auto& e : v) FieldCodec<T>::Remap(e, table);
  }
};

template <ValueGroup T>
struct FieldCodec<T> {
  static std::string TypeName() { return "group"; }
  static void Load(const Json& j, T& v, FieldLoadContext& ctx) {
    if (!j.is_object()) throw FieldError(std::string("expected an object of fields, got ") + j.type_name());
    // The loop walks the keys of the file, not the members: a member the file leaves out keeps the
    // value it had, and a key that matches no member is an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool found = false;
      // Members differ in type, so they are tried through a pack expansion instead of a loop. Once
      // found is true the || skips LoadMember for the rest.
      std::apply(
          [&](auto... m) {
            ((found = found || LoadMember(m, it.key(), it.value(), v, ctx)), ...);
          },
          T::Fields());
      if (!found) throw FieldError("unknown field '" + it.key() + "'");
    }
  }
  static Json Save(const T& v, FieldSaveContext& ctx) {
    Json o = Json::object();
    // decltype of the member access gives a reference, here to const, such as const float&.
    // Stripping both leaves float, the type the codec is specialised for. Every member is written,
    // including those still at their default.
    std::apply([&](auto... m) { ((o[m.name] = FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Save(v.*(m.member), ctx)), ...); },
               T::Fields());
    return o;
  }
  // Passing the call on to each member is what reaches references buried deeper, such as a Ref in
  // a group held by a vector.
  static void Remap(T& v, const RemapTable& table) {
    std::apply([&](auto... m) { (FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Remap(v.*(m.member), table), ...); },
               T::Fields());
  }

 private:
  template <class M>
  static bool LoadMember(const M& m, const std::string& key, const Json& value, T& v, FieldLoadContext& ctx) {
    // False means only that this is another member's key, so the caller goes on to the next one. A
    // matching key with a bad value throws instead.
    if (key != m.name) return false;
    try {
      FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Load(value, v.*(m.member), ctx);
    } catch (const FieldError& e) {
      // Together with the vector codec this spells out a path, such as "items: element 1: speed:
      // expected a float, got string".
      throw FieldError(std::string(m.name) + ": " + e.what());
    }
    return true;
  }
};

}  // namespace engine
