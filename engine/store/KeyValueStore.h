#pragma once
// The persistent key-value store of ints and floats.
//
// Durability. A set is committed before it returns: a killed or crashed game loses nothing it set.
// A power cut (or an operating-system crash) keeps only what reached the disk. The file store writes
// each set to its log without waiting for the disk, and waits for the disk only when it folds the log
// into the file (every thousand sets or so), when it closes, and at Sync. So a power cut loses at most
// the sets made since the last Sync or fold: without Sync that can be a thousand sets, several levels'
// money; the game calls Sync at the end of a level and after a purchase, so a cut loses at most the
// money earned in the level being played, never a purchase, and the store always opens afterwards with
// the values of one moment of play, no earlier than the last Sync (pinned by tests/store's power-cut test).
//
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
  /// Makes every set so far survive a power cut (waits for the disk). A store kept only in memory, or
  /// one that keeps every set durable anyway, has nothing to do.
  virtual void Sync() {}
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
