#pragma once
// The liveness tokens (Ref.h) of one object model's objects, cut from slabs (BlockSlabs.h) instead of
// taking a heap block each: a scene of thousands of objects costs a slab per two thousand tokens, and
// the tokens of objects made together lie together. A token may outlive its LifeTokens (a Ref kept
// longer); the slabs go once both are gone.
#include <memory>

#include "engine/core/BlockSlabs.h"

namespace engine {

class LifeTokens {
 public:
  LifeTokens() : _slabs(BlockSlabs::Create()) {}
  ~LifeTokens() { _slabs->OwnerGone(); }
  LifeTokens(const LifeTokens&) = delete;
  LifeTokens& operator=(const LifeTokens&) = delete;

  /// A fresh token that reads true.
  std::shared_ptr<bool> Make() { return std::allocate_shared<bool>(SlabAllocator<bool>(_slabs), true); }

 private:
  BlockSlabs* _slabs;
};

}  // namespace engine
