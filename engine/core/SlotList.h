#pragma once
// Pointers to items that remember their slot in the list, so removal is constant time: the last item
// moves into the freed slot. Removal reorders the list; a walk that may remove walks a copy.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class SlotList {
 public:
  /// `slot` is the item's field that holds its place here (-1 while it is not in).
  explicit SlotList(int T::*slot) : _slot(slot) {}

  void Add(T& item) {
    item.*_slot = int(_items.size());
    _items.push_back(&item);
  }
  bool Contains(const T& item) const { return item.*_slot >= 0; }
  /// Takes `item` out and returns the slot it had, which the last item now holds; -1 when it was not in.
  int Remove(T& item) {
    const int slot = item.*_slot;
    if (slot < 0) return -1;
    T* last = _items.back();
    _items[slot] = last;
    last->*_slot = slot;
    _items.pop_back();
    item.*_slot = -1;
    return slot;
  }

  const std::vector<T*>& Items() const { return _items; }
  std::size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }
  T* back() const { return _items.back(); }
  T* operator[](std::size_t i) const { return _items[i]; }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  int T::*_slot;
  std::vector<T*> _items;
};

}  // namespace engine
