#pragma once
// Internal to engine/data: the ids of one build, each with the place it was first written. Entries are
// numbered in the order ids were first added, so the builder keeps what it made for an id in a plain
// list beside the table. The table is open-addressed: a large scene's look-ups touch a small array of
// slots rather than a node per id.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::detail {

struct Where;

class IdTable {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);

  struct Entry {
    std::string_view id;
    const Where* first;  // where the id was first written
  };

  /// The entry of `id`, added (first written at `where`) if it is new; `fresh` tells which.
  std::uint32_t Add(std::string_view id, const Where* where, bool& fresh) {
    if ((_entries.size() + 1) * 4 > _slots.size() * 3) Rehash(_entries.size() + 1);
    const std::uint64_t hash = Hash(id);
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = std::size_t(hash) & (_slots.size() - 1);; at = (at + 1) & (_slots.size() - 1)) {
      Slot& slot = _slots[at];
      if (slot.entry == kNone) {
        slot = Slot{tag, std::uint32_t(_entries.size())};
        _entries.push_back(Entry{id, where});
        fresh = true;
        return slot.entry;
      }
      if (slot.tag == tag && _entries[slot.entry].id == id) {
        fresh = false;
        return slot.entry;
      }
    }
  }

  /// The entry of `id`, or kNone.
  std::uint32_t Find(std::string_view id) const {
    if (_slots.empty()) return kNone;
    const std::uint64_t hash = Hash(id);
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = std::size_t(hash) & (_slots.size() - 1);; at = (at + 1) & (_slots.size() - 1)) {
      const Slot& slot = _slots[at];
      if (slot.entry == kNone) return kNone;
      if (slot.tag == tag && _entries[slot.entry].id == id) return slot.entry;
    }
  }

  const Entry& operator[](std::uint32_t entry) const { return _entries[entry]; }
  std::size_t Size() const { return _entries.size(); }

 private:
  // The slot's place comes from the hash's low bits; its high bits are kept to skip most other ids
  // without reading their text.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = kNone;
  };

  static std::uint64_t Hash(std::string_view id) { return std::hash<std::string_view>()(id); }
  static std::uint32_t Tag(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

  // Room for at least `count` entries at a load of three quarters at most. The table grows by doubling.
  void Rehash(std::size_t count) {
    std::size_t size = 16;
    while (count * 4 > size * 3) size *= 2;
    std::vector<Slot> slots(size);
    for (const Slot& old : _slots) {
      if (old.entry == kNone) continue;
      std::size_t at = std::size_t(Hash(_entries[old.entry].id)) & (size - 1);
      while (slots[at].entry != kNone) at = (at + 1) & (size - 1);
      slots[at] = old;
    }
    _slots = std::move(slots);
  }

  std::vector<Slot> _slots;  // a power of two of them
  std::vector<Entry> _entries;
};

}  // namespace engine::detail
