#pragma once
// The progress store behind a handle that can be pointed elsewhere: a look-ahead copy of the game
// (a forked process) plays on a copy in memory and leaves the player's file alone.
#include <memory>

#include "engine/store/KeyValueStore.h"

namespace mowball {

class SwitchableStore final : public engine::KeyValueStore {
 public:
  explicit SwitchableStore(std::unique_ptr<engine::KeyValueStore> store) : _store(std::move(store)) {}
  int GetInt(std::string_view key, int defaultValue) override { return _store->GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) override { return _store->GetFloat(key, defaultValue); }
  void SetInt(std::string_view key, int value) override { _store->SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { _store->SetFloat(key, value); }
  void Sync() override { _store->Sync(); }

  /// From now on reads and writes go to a memory store holding the progress read so far. The file
  /// store is left open and untouched: closing it in a forked copy could tidy files the parent uses.
  void SwitchToMemoryCopy();

 private:
  std::unique_ptr<engine::KeyValueStore> _store;
};

}  // namespace mowball
