#pragma once
// A set of layers (0..31), as physics queries and components' editor-set fields use it.

namespace engine {

/// A bit mask of layers (bit i set = layer i included).
struct LayerMask {
  int value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

/// The mask bit of `layer` (none for a layer out of range).
inline int LayerBit(int layer) { return layer >= 0 && layer < 32 ? int(1u << unsigned(layer)) : 0; }

}  // namespace engine
