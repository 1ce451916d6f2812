#pragma once
// The one walk over an object's tree: depth first, each object before its children. A small tree
// needs no heap for the objects still to visit.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

/// What the visit of an object says about the rest of the walk.
enum class TreeStep { Descend, SkipChildren, Stop };

/// Which child a walk enters first.
enum class ChildOrder { FirstFirst, LastFirst };

/// Visits `root` and its descendants; `visit(object)` returns a TreeStep (or nothing: descend).
/// Returns the object whose visit said Stop, or nullptr.
template <class Object, class Visit>
Object* WalkTree(Object& root, Visit&& visit, ChildOrder order = ChildOrder::FirstFirst) {
  static_assert(std::is_same_v<std::remove_const_t<Object>, GameObject>);
  constexpr std::size_t kInline = 32;
  Object* inlineStack[kInline];
  std::vector<Object*> spill;
  std::size_t n = 0;
  auto push = [&](Object* o) {
    if (n < kInline) inlineStack[n] = o;
    else spill.push_back(o);
    ++n;
  };
  push(&root);
  while (n > 0) {
    --n;
    Object* o = n < kInline ? inlineStack[n] : spill.back();
    if (n >= kInline) spill.pop_back();
    TreeStep step = TreeStep::Descend;
    if constexpr (std::is_void_v<decltype(visit(*o))>) visit(*o);
    else step = visit(*o);
    if (step == TreeStep::Stop) return o;
    if (step == TreeStep::SkipChildren) continue;
    const std::vector<Transform*>& children = o->GetTransform().Children();
    // A stack: the child pushed last is entered first.
    if (order == ChildOrder::FirstFirst)
      for (auto it = children.rbegin(); it != children.rend(); ++it) push(&(*it)->GetGameObject());
    else
      for (Transform* t : children) push(&t->GetGameObject());
  }
  return nullptr;
}

}  // namespace engine
