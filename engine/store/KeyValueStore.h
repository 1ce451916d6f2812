#pragma once
// The persistent key-value store of ints and floats. Every set is durable before it returns.
// A key holds one type; reading it as the other type gives the caller's default. Floats are finite:
// setting NaN or an infinity throws std::invalid_argument and writes nothing, and a non-finite value
// found in the store (damaged data) reads as the caller's default with one warning per key.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual int GetInt(std::string_view key, int defaultValue) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
};

/// A store on the SQLite file at `path` (created if missing; a damaged file is moved aside).
std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path);
/// A store that lives in memory only (tests).
std::unique_ptr<KeyValueStore> OpenMemoryStore();
/// The default file: $XDG_DATA_HOME/mowball/progress.db, else ~/.local/share/mowball/progress.db.
std::string DefaultStorePath();

}  // namespace engine
