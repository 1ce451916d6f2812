#pragma once
// The persistent key-value store of ints and floats. Every set is durable before it returns.
// A key holds one type; reading it as the other type gives the caller's default. Floats are finite:
// setting NaN or an infinity throws std::invalid_argument and writes nothing, and a non-finite value
// found in the store (damaged data) reads as the caller's default with one warning per key.
//
// A set the file cannot take (a full disk, a read-only file) does not stop the game: the value is
// held in memory, reads see it, and it is written with the next set that the file takes, or when the
// store closes. One warning says so; UnsavedReason() tells the window while values are held.
//
// One store file, one game: a file store holds SQLite's exclusive lock on its file for as long as
// it is open, and opening a file that another open store holds throws StoreInUse.
#include <memory>
#include <stdexcept>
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
  /// Empty while every set has reached the file; else why some values are held in memory for now.
  virtual std::string UnsavedReason() const { return {}; }
};

/// Opening a store file that another open store (in this or another process) holds.
struct StoreInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A store on the SQLite file at `path` (created if missing; a damaged file is moved aside).
/// Throws StoreInUse when another open store holds the file.
std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path);
/// A store that lives in memory only (tests).
std::unique_ptr<KeyValueStore> OpenMemoryStore();
/// The default file: $XDG_DATA_HOME/mowball/progress.db, else ~/.local/share/mowball/progress.db.
std::string DefaultStorePath();

}  // namespace engine
