#pragma once
// The values a scene file may give an enum field. Every enum that is a component field says which:
//   template <> struct EnumValues<Ease> { static constexpr Ease list[] = {Ease::Linear, ...}; };
// beside its declaration (in namespace engine), or `static constexpr bool anyValue = true;` for an
// enum whose every value of the underlying type is meaningful (key codes).
namespace engine {

template <class E>
struct EnumValues;

}  // namespace engine
