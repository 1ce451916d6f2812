#pragma once
// Scratch space reused from call to call by code that may be entered again while it runs (contact
// delivery, whose callbacks may step a physics world): one T per nesting level, so an inner call never
// clears an outer one's lists, and outer levels stay in place while deeper ones are added.
#include <cstddef>
#include <deque>

namespace engine {

template <class T>
class NestedScratch {
 public:
  /// The scratch of the next level down, held while this lives.
  class Level {
   public:
    explicit Level(NestedScratch& owner) : _owner(owner) {
      if (_owner._levels.size() <= _owner._depth) _owner._levels.resize(_owner._depth + 1);
      _scratch = &_owner._levels[_owner._depth++];
    }
    ~Level() { --_owner._depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    T& operator*() const { return *_scratch; }

   private:
    NestedScratch& _owner;
    T* _scratch;
  };

 private:
  std::deque<T> _levels;  // a deque: growing keeps the outer levels where they are
  std::size_t _depth = 0;
};

}  // namespace engine
