#pragma once
// A handler bound to a component that does nothing once the component is gone: for subscriptions and
// callbacks that can still be reached after their owner was destroyed (a raise already under way walks
// the subscriber list it started with; a template recording outlives the shooter that made it).
#include "engine/core/Ref.h"

namespace prediction {

template <class T, class... Args>
auto WhileAlive(T& owner, void (T::*method)(Args...)) {
  return [owner = engine::Ref<T>(&owner), method](Args... args) {
    if (T* alive = owner.Get()) (alive->*method)(args...);
  };
}

}  // namespace prediction
