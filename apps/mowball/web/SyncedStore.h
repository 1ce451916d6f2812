#pragma once
// The progress store of the page. SQLite writes into the browser's memory; this store notes every set,
// and the page copies the files to IndexedDB after the frame that made them (FlushIfChanged), before the
// next frame runs. Where IndexedDB cannot be opened (private browsing), progress lives in memory only.
#include <memory>
#include <string>
#include <utility>

#include "engine/store/KeyValueStore.h"

namespace mowball {

class SyncedStore final : public engine::KeyValueStore {
 public:
  explicit SyncedStore(std::unique_ptr<engine::KeyValueStore> inner) : _inner(std::move(inner)) {}
  int GetInt(std::string_view key, int defaultValue) override { return _inner->GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) override { return _inner->GetFloat(key, defaultValue); }
  void SetInt(std::string_view key, int value) override {
    _inner->SetInt(key, value);
    _changed = true;
  }
  void SetFloat(std::string_view key, float value) override {
    _inner->SetFloat(key, value);
    _changed = true;
  }
  void Sync() override { _inner->Sync(); }
  /// True once per run of sets: the caller flushes the files to IndexedDB.
  bool TakeChanged() { return std::exchange(_changed, false); }

 private:
  std::unique_ptr<engine::KeyValueStore> _inner;
  bool _changed = false;
};

}  // namespace mowball
