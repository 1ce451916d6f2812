#pragma once
// A component's partner of type T on another object (a followed ball's controller, its body): found on
// first use and kept, and looked up again only while none is held or the held one has been destroyed.
// It therefore always reads what GetComponent<T> would read, since components are only ever added
// after the ones an object already has.
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace game {

template <class T>
class Partner {
 public:
  /// The first T on `owner`, or nullptr when it has none.
  T* Of(const engine::GameObject& owner) {
    if (T* held = _held.Get()) return held;
    _held = owner.GetComponent<T>();
    return _held.Get();
  }

 private:
  engine::Ref<T> _held;
};

}  // namespace game
