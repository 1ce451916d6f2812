/*
 * Turns one member variable of a component into a tree of plain values and back, and fixes up its
 * references after a copy. The compiler picks a FieldCodec specialization from the member's type,
 * and ComponentTypeBuilder::Field wraps its static functions into the callbacks stored for that
 * field. Arrays and value groups hand each element or member to the codec of its own type, so
 * nested types need no code of their own. References are the only values that need outside help:
 * the load and save contexts translate them, and a RemapTable redirects them once the plain copy
 * is done. Unreadable input is reported by throwing FieldError.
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

#include "engine/core/EnumValues.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldValue.h"

namespace engine {

// Forward declarations are enough here because the codecs use these classes only inside templates.
// Where a Ref field is registered, its target class must be complete, since the dynamic_cast and
// the conversion to Object need the full definition.
class GameObject;
class Component;
class Transform;

/// Maps objects of a copied tree (objects and components) to their copies.
using RemapTable = std::unordered_map<const Object*, Object*>;

/// A field value that cannot be read; the loader adds file, object and field to the message.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What reading a reference needs from the scene loader.
class FieldLoadContext {
 public:
  virtual ~FieldLoadContext() = default;
  /// The object a reference value names ({"ref": id} or {"template": path}); nullptr for JSON null.
  virtual GameObject* ResolveObject(const FieldValue& value) = 0;
  /// The component a reference value names (on the referenced object, or by its own id). `accepts`
  /// tells whether a component can be held by the field (its class is `type` or derives from it).
  virtual Component* ResolveComponent(const FieldValue& value, const std::type_info& type,
                                      const std::function<bool(const Component&)>& accepts) = 0;
};

/// What writing a reference needs from the scene writer.
class FieldSaveContext {
 public:
  virtual ~FieldSaveContext() = default;
  // The Ref codec writes null by itself, so it calls this and ComponentRef only with a non-null
  // pointer.
  virtual FieldValue ObjectRef(const GameObject* object) = 0;
  virtual FieldValue ComponentRef(const Component* component) = 0;
};

/// One member of a value group: `static auto Fields() { return std::tuple{Member("x", &S::x), ...}; }`.
template <class S, class T>
struct MemberField {
  // Kept as a bare pointer, so the text must outlive the MemberField; a string literal does. It is
  // also the key looked for and written in the scene data, so renaming it changes what files must
  // contain.
  const char* name;
  T S::*member;
};
template <class S, class T>
constexpr MemberField<S, T> Member(const char* name, T S::*member) {
  return {name, member};
}

// Tests only that T::Fields() can be called, not what it returns; a wrong return type shows up
// later, inside the codec's std::apply.
template <class T>
concept ValueGroup = requires { T::Fields(); };

// Tells references from other types at compile time. The registry uses it to mark reference fields
// and to test whether required ones are set.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

// Enable exists for the enum codec, which covers a whole family of types and switches itself on
// through enable_if. Specializations for single types leave it at void.
template <class T, class Enable = void>
struct FieldCodec;  // unsupported field types fail to compile here

namespace detail {
// Whole numbers are accepted too, so 3 loads as 3.0f. The value is narrowed from double to float,
// which can round it.
inline float NumberOf(const FieldValue& j, const char* what) {
  if (!j.IsNumber()) throw FieldError(std::string("expected ") + what + ", got " + j.TypeName());
  return float(j.AsDouble());
}
// A whole number that fits an int; a larger one would wrap silently into some other value.
inline int IntOf(const FieldValue& j, const char* what) {
  // A number held as a double is refused even when it has no fraction, so 3.0 stored that way does
  // not load as an int.
  if (!j.IsInteger()) throw FieldError(std::string("expected ") + what + ", got " + j.TypeName());
  // An unsigned value is compared as unsigned, before any conversion to a signed type could change
  // it: 2147483647 passes and 2147483648 is refused. Signed values need both bounds checked.
  bool fits = j.IsUnsigned() ? j.AsUInt64() <= std::uint64_t(std::numeric_limits<int>::max())
                             : j.AsInt64() >= std::numeric_limits<int>::min() &&
                                   j.AsInt64() <= std::numeric_limits<int>::max();
  if (!fits) throw FieldError(std::string("expected ") + what + ", got " + j.Dump() + ", which is out of range");
  return int(j.AsInt64());
}
template <std::size_t N>
std::array<float, N> Numbers(const FieldValue& j, const char* what) {
  // Size() also counts the members of an object, so the array test is needed as well: an object
  // with N members would pass the size test and then fail at j[i].
  if (!j.IsArray() || j.Size() != N)
    throw FieldError(std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers");
  // Filled apart from the caller's field, which therefore keeps its old value if a later element
  // is not a number.
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = NumberOf(j[i], "a number");
  return out;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Load(const FieldValue& j, bool& v, FieldLoadContext&) {
    if (!j.IsBool()) throw FieldError(std::string("expected a bool, got ") + j.TypeName());
    v = j.AsBool();
  }
  static FieldValue Save(const bool& v, FieldSaveContext&) { return v; }
  static void Remap(bool&, const RemapTable&) {}
};

template <>
struct FieldCodec<int> {
  static std::string TypeName() { return "int"; }
  static void Load(const FieldValue& j, int& v, FieldLoadContext&) {
    v = detail::IntOf(j, "an int");
  }
  static FieldValue Save(const int& v, FieldSaveContext&) { return v; }
  static void Remap(int&, const RemapTable&) {}
};

template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static void Load(const FieldValue& j, float& v, FieldLoadContext&) { v = detail::NumberOf(j, "a float"); }
  static FieldValue Save(const float& v, FieldSaveContext&) { return v; }
  static void Remap(float&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Load(const FieldValue& j, std::string& v, FieldLoadContext&) {
    if (!j.IsString()) throw FieldError(std::string("expected a string, got ") + j.TypeName());
    v = j.AsString();
  }
  static FieldValue Save(const std::string& v, FieldSaveContext&) { return v; }
  static void Remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec2> {
  static std::string TypeName() { return "Vec2"; }
  static void Load(const FieldValue& j, Vec2& v, FieldLoadContext&) {
    auto a = detail::Numbers<2>(j, "a Vec2");
    v = {a[0], a[1]};
  }
  static FieldValue Save(const Vec2& v, FieldSaveContext&) { return FieldValue::Array{v.x, v.y}; }
  static void Remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec3> {
  static std::string TypeName() { return "Vec3"; }
  static void Load(const FieldValue& j, Vec3& v, FieldLoadContext&) {
    auto a = detail::Numbers<3>(j, "a Vec3");
    v = {a[0], a[1], a[2]};
  }
  static FieldValue Save(const Vec3& v, FieldSaveContext&) { return FieldValue::Array{v.x, v.y, v.z}; }
  static void Remap(Vec3&, const RemapTable&) {}
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "Color"; }
  static void Load(const FieldValue& j, Color& v, FieldLoadContext&) {
    // Three numbers mean an opaque color: [0.5, 0, 0] becomes {0.5, 0, 0, 1}. Save writes all
    // four, so the short form comes back as [0.5, 0, 0, 1].
    if (j.IsArray() && j.Size() == 3) {
      auto a = detail::Numbers<3>(j, "a Color");
      v = {a[0], a[1], a[2], 1};
    } else {
      // Anything that is not an array of three ends up here, including values that are no array at
      // all, which is why the message names both accepted forms.
      auto a = detail::Numbers<4>(j, "a Color ([r, g, b] or [r, g, b, a])");
      v = {a[0], a[1], a[2], a[3]};
    }
  }
  static FieldValue Save(const Color& v, FieldSaveContext&) { return FieldValue::Array{v.r, v.g, v.b, v.a}; }
  static void Remap(Color&, const RemapTable&) {}
};

template <>
struct FieldCodec<LayerMask> {
  static std::string TypeName() { return "LayerMask"; }
  // The unsigned branch keeps the bit pattern: 4294967295 becomes -1 and 2147483648 becomes the
  // lowest int. 4294967296 does not fit 32 bits, falls through to IntOf and is refused there.
  static void Load(const FieldValue& j, LayerMask& v, FieldLoadContext&) {
    // Layer 31 is the sign bit: 2147483648 and up are written as unsigned numbers, -1 is every layer.
    if (j.IsUnsigned() && j.AsUInt64() <= 0xFFFFFFFFu) v.value = int(std::uint32_t(j.AsUInt64()));
    else v.value = detail::IntOf(j, "a layer mask (int)");
  }
  // Written as a signed int, so a mask with only layer 31 is saved as -2147483648, which Load
  // takes back through IntOf.
  static FieldValue Save(const LayerMask& v, FieldSaveContext&) { return v.value; }
  static void Remap(LayerMask&, const RemapTable&) {}
};

namespace detail {
// False unless EnumValues<E> has a member anyValue, in which case that member's value decides. An
// enum that does not mention it is therefore held to its list.
template <class E, class = void>
struct EnumTakesAnyValue : std::false_type {};
template <class E>
struct EnumTakesAnyValue<E, std::void_t<decltype(EnumValues<E>::anyValue)>> : std::bool_constant<EnumValues<E>::anyValue> {};
}  // namespace detail

// Only the values EnumValues<E> lists load: a switch over the enum never meets a value it has no case for.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using Underlying = std::underlying_type_t<E>;
  static std::string TypeName() { return "enum"; }
  static void Load(const FieldValue& j, E& v, FieldLoadContext&) {
    if (!j.IsInteger()) throw FieldError(std::string("expected an enum value (int), got ") + j.TypeName());
    const std::int64_t n = j.AsInt64();
    // An unsigned number above the int64 maximum has no true counterpart in n. Without this flag,
    // 18446744073709551615 could come out as -1 and match an enumerator with that value.
    const bool fits = !j.IsUnsigned() || j.AsUInt64() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if constexpr (detail::EnumTakesAnyValue<E>::value) {
      // The limit is the underlying type, not the enumerators: an enum on std::uint8_t accepts 0
      // to 255 and refuses 256, which the cast would otherwise turn into 0.
      if (fits && n >= std::int64_t(std::numeric_limits<Underlying>::min()) &&
          n <= std::int64_t(std::numeric_limits<Underlying>::max())) {
        v = static_cast<E>(static_cast<Underlying>(n));
        return;
      }
      throw FieldError("expected an enum value (int), got " + j.Dump() + ", which is out of range");
    } else {
      // Collects the values already compared, so that when none matches the message can name them
      // all, as in "expected one of 0, 1, 2, got 7".
      std::string listed;
      for (E value : EnumValues<E>::list) {
        if (fits && std::int64_t(static_cast<Underlying>(value)) == n) {
          v = value;
          return;
        }
        listed += (listed.empty() ? "" : ", ") + std::to_string(std::int64_t(static_cast<Underlying>(value)));
      }
      throw FieldError("expected one of " + listed + ", got " + j.Dump());
    }
  }
  // Files hold the number and not the enumerator's name, so renumbering an enum changes the
  // meaning of scene files already written.
  static FieldValue Save(const E& v, FieldSaveContext&) { return std::int64_t(static_cast<std::underlying_type_t<E>>(v)); }
  static void Remap(E&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<Ref<T>> {
  // Only GameObject counts as "object"; a Ref<Transform> is reported as a component and also
  // resolved as one.
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "object";
    else return "component";
  }
  static void Load(const FieldValue& j, Ref<T>& v, FieldLoadContext& ctx) {
    // Null clears the reference without asking the context, which also replaces any default the
    // component gave the field.
    if (j.IsNull()) {
      v = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      v = ctx.ResolveObject(j);
    } else {
      // The predicate carries T into the context, which sees only a type_info and cannot test for
      // derived classes with that. For Ref<Component> every candidate fits, so no cast is made.
      Component* c = ctx.ResolveComponent(j, typeid(T), [](const Component& candidate) {
        if constexpr (std::is_same_v<T, Component>) return true;
        else return dynamic_cast<const T*>(&candidate) != nullptr;
      });
      // A null result from the context passes through and leaves the reference unset without an
      // error. Only a component that was found but is not a T throws.
      T* t = dynamic_cast<T*>(c);
      if (c && !t) throw FieldError("the referenced component has the wrong type");
      v = t;
    }
  }
  static FieldValue Save(const Ref<T>& v, FieldSaveContext& ctx) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return ctx.ObjectRef(v.Get());
    else return ctx.ComponentRef(v.Get());
  }
  // Runs after the plain copy, when v still points at the source's target. A target inside the
  // copied tree is replaced by its copy; one outside is not in the table and stays shared between
  // original and copy.
  static void Remap(Ref<T>& v, const RemapTable& table) {
    T* t = v.Get();
    if (!t) return;
    // The table is keyed by Object address, so the pointer is converted to Object before the
    // lookup. The way back is an unchecked static_cast: it relies on each entry mapping an object
    // to a copy of the same type.
    auto it = table.find(static_cast<const Object*>(t));
    if (it != table.end()) v = static_cast<T*>(static_cast<Object*>(it->second));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  // Names nest, so a vector of Ref<GameObject> is "array of object".
  static std::string TypeName() { return "array of " + FieldCodec<T>::TypeName(); }
  static void Load(const FieldValue& j, std::vector<T>& v, FieldLoadContext& ctx) {
    if (!j.IsArray()) throw FieldError(std::string("expected an array, got ") + j.TypeName());
    // Elements start default-constructed, so a value group in the list that leaves out a member
    // gets that type's default, not a value from the list being replaced.
    std::vector<T> out(j.Size());
    for (std::size_t i = 0; i < j.Size(); ++i) {
      try {
        FieldCodec<T>::Load(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        // Each level puts its own position in front, giving messages such as "element 2: expected
        // an int, got string".
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    // Reached only when every element has loaded; a failure before this leaves the field's old
    // list untouched.
    v = std::move(out);
  }
  static FieldValue Save(const std::vector<T>& v, FieldSaveContext& ctx) {
    FieldValue a = FieldValue::MakeArray();
    for (auto& e : v) a.PushBack(FieldCodec<T>::Save(e, ctx));
    return a;
  }
  static void Remap(std::vector<T>& v, const RemapTable& table) {
    for (auto& e : v) FieldCodec<T>::Remap(e, table);
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName() + " array of " + std::to_string(N); }
  static void Load(const FieldValue& j, std::array<T, N>& v, FieldLoadContext& ctx) {
    // The length is part of the type, so a shorter or longer array is refused rather than padded
    // or cut.
    if (!j.IsArray() || j.Size() != N) throw FieldError("expected an array of " + std::to_string(N));
    // Elements load in place, unlike in a vector: a value group that leaves out a member keeps
    // what the array already held at that index, and a throw partway leaves the earlier elements
    // replaced.
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Load(j[i], v[i], ctx);
  }
  static FieldValue Save(const std::array<T, N>& v, FieldSaveContext& ctx) {
    FieldValue a = FieldValue::MakeArray();
    for (auto& e : v) a.PushBack(FieldCodec<T>::Save(e, ctx));
    return a;
  }
  static void Remap(std::array<T, N>& v, const RemapTable& table) {
    for (auto& e : v) FieldCodec<T>::Remap(e, table);
  }
};

template <ValueGroup T>
struct FieldCodec<T> {
  static std::string TypeName() { return "group"; }
  static void Load(const FieldValue& j, T& v, FieldLoadContext& ctx) {
    if (!j.IsObject()) throw FieldError(std::string("expected an object of fields, got ") + j.TypeName());
    // The data drives the loop, not Fields(): members the data leaves out keep their current
    // value, while a key matching no member is an error. If a key occurs twice, the later value
    // wins.
    for (auto& member : j.GetMembers()) {
      const std::string& key = member.first;
      const FieldValue& value = member.second;
      bool found = false;
      // Tries the members in the order of Fields(). Once found is true the || skips the remaining
      // LoadMember calls, so at most one member takes the value.
      std::apply(
          [&](auto... m) {
            ((found = found || LoadMember(m, key, value, v, ctx)), ...);
          },
          T::Fields());
      if (!found) throw FieldError("unknown field '" + key + "'");
    }
  }
  static FieldValue Save(const T& v, FieldSaveContext& ctx) {
    FieldValue o = FieldValue::MakeObject();
    // Writes every member, including those still at their default, in the order of Fields(). The
    // remove_cvref_t is needed because v is const here and codecs are specialized for the plain
    // type.
    std::apply([&](auto... m) { (o.Set(m.name, FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Save(v.*(m.member), ctx)), ...); },
               T::Fields());
    return o;
  }
  static void Remap(T& v, const RemapTable& table) {
    // Visits every member, so references inside a group, or inside arrays within it, are
    // redirected as well; for plain values the call does nothing.
    std::apply([&](auto... m) { (FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Remap(v.*(m.member), table), ...); },
               T::Fields());
  }

 private:
  template <class M>
  static bool LoadMember(const M& m, const std::string& key, const FieldValue& value, T& v, FieldLoadContext& ctx) {
    // Compares the text, since key is a std::string. False tells the caller to try the next
    // member.
    if (key != m.name) return false;
    try {
      FieldCodec<std::remove_cvref_t<decltype(v.*(m.member))>>::Load(value, v.*(m.member), ctx);
    } catch (const FieldError& e) {
      // Adds the member's name to the path, so a fault inside a list of groups reads like "element
      // 1: size: expected a float, got string".
      throw FieldError(std::string(m.name) + ": " + e.what());
    }
    return true;
  }
};

}  // namespace engine
