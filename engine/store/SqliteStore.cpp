// The key-value store on SQLite: one table `progress(key, kind, value)`, WAL journal, every set its
// own committed transaction, synchronised to disk before the call returns.
//
// Lock rule: the connection runs in SQLite's exclusive locking mode, so the first read takes the
// file's exclusive lock and holds it until the store closes. A second store on the file, in this
// process or another, finds it locked and is refused with StoreInUse: two games on one file would
// each add their earnings to the other's. A file the system lets us only read cannot take that lock;
// it is opened in the normal mode (its reads still wait for, and are refused by, a holder's lock).
//
// Held values: a set the file does not take (full disk, read-only file, I/O error) is held in memory
// and reads see it. The next set writes every held value with it in one transaction, and closing the
// store tries once more; until then each held value is either wholly in the file or not at all.
//
// Read cache: while the store holds the file's exclusive lock no one else can change the file, so
// what a key holds is remembered from its first read or its last set, and the same key read again
// (every ball's label, every frame's money text) costs no statement. A store opened on a file it may
// only read holds no lock: another game may write the file meanwhile, so every read asks the file.
//
// Type rule: a key holds the type of its last set. Reading it as the other type gives the caller's
// default; setting it with the other type replaces the value and the type.
//
// Float rule: only finite floats are stored. Setting NaN or an infinity is refused with
// std::invalid_argument naming the key, and the stored value stays as it was (SQLite would turn NaN
// into NULL, which the table does not hold). A non-finite value found in the file (written by other
// means) is damaged data: it reads as the caller's default, with one warning per key.
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIntKind = "int";
constexpr const char* kFloatKind = "float";

// Thrown while opening when the file is there but is not a store we can read; the caller moves the
// file aside and starts afresh. Any other failure (permissions, a locked file) is a plain error.
struct NotAStore : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Damage and foreign content mean "not a store"; a locked, unreadable or full file does not.
[[noreturn]] void Throw(int rc, const std::string& message) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
      throw NotAStore(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw StoreInUse(message);
    default:
      throw std::runtime_error(message);
  }
}

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = sqlite3_errmsg(db);
      sqlite3_finalize(_stmt);
      _stmt = nullptr;
      Throw(rc, message);
    }
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(Statement&& o) noexcept : _stmt(o._stmt) { o._stmt = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(_stmt, o._stmt);
    return *this;
  }
  sqlite3_stmt* Get() const { return _stmt; }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

// Resets a statement when a read or write is done with it, whatever way the call leaves.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// A value as a set gives it: the kind column and the number.
struct StoredValue {
  bool isFloat = false;
  int intValue = 0;
  float floatValue = 0;
};

// A float as a message shows it: "0.1", "-inf", "nan".
std::string Shown(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

class SqliteStore final : public KeyValueStore {
 public:
  // `path` is ":memory:" for the in-memory form.
  explicit SqliteStore(const std::string& path) : _path(path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
      Close();
      throw std::runtime_error("cannot open the progress store '" + path + "': " + message);
    }
    // Until the file has passed its checks, closing must not fold the log into it: a log that does not
    // belong to the file would rewrite it, and the file moved aside would not be the one that was there.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
      Prepare();
      sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } catch (const NotAStore&) {
      _get = {};
      _set = {};
      Close();
      throw;
    } catch (const StoreInUse&) {
      _get = {};
      _set = {};
      Close();
      throw StoreInUse("progress store '" + path + "' is in use by another running game; one store file serves one game at a time");
    } catch (const std::exception& e) {
      _get = {};
      _set = {};
      Close();
      throw std::runtime_error("cannot open the progress store '" + path + "': " + e.what());
    }
  }
  ~SqliteStore() override {
    if (!_held.empty() && WriteHeld() != SQLITE_OK) {
      std::string keys;
      for (const auto& [key, value] : _held) keys += (keys.empty() ? "'" : ", '") + key + "'";
      Log::Warning("progress store '" + _path + "': closing without writing " + keys + " (" + _unsavedReason +
                   "); those values are lost");
    }
    _get = {};
    _set = {};
    Close();
  }

  int GetInt(std::string_view key, int defaultValue) override {
    if (const StoredValue* held = Held(key)) return held->isFloat ? defaultValue : held->intValue;
    const std::optional<StoredValue> stored = Stored(key);
    return stored && !stored->isFloat ? stored->intValue : defaultValue;
  }
  float GetFloat(std::string_view key, float defaultValue) override {
    if (const StoredValue* held = Held(key)) return held->isFloat ? held->floatValue : defaultValue;
    const std::optional<StoredValue> stored = Stored(key);
    const float result = stored && stored->isFloat ? stored->floatValue : defaultValue;
    if (std::isfinite(result)) return result;
    if (_reportedDamage.emplace(key).second)
      Log::Warning("progress store '" + _path + "': key '" + std::string(key) + "' holds " + Shown(result) +
                   ", not a finite number; reading it as " + Shown(defaultValue));
    return defaultValue;
  }
  void SetInt(std::string_view key, int value) override { Put(key, StoredValue{false, value, 0}); }
  void SetFloat(std::string_view key, float value) override {
    if (!std::isfinite(value))
      throw std::invalid_argument("progress store '" + _path + "': cannot write key '" + std::string(key) + "': " +
                                  Shown(value) + " is not a finite number");
    Put(key, StoredValue{true, 0, value});
  }
  // Folding the log into the file waits for the disk twice: the log first, then the file; what is in
  // the log is durable once the first wait returns. A disk that refuses stops nothing: the sets stay
  // committed in the log (held ones in memory) for a later Sync or the close, with one warning.
  void Sync() override {
    if (!_held.empty() && WriteHeld() != SQLITE_OK) return;
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || std::exchange(_reportedSyncFailure, true)) return;
    Log::Warning("progress store '" + _path + "': cannot wait for the disk: " + sqlite3_errmsg(_db) + " (code " +
                 std::to_string(rc) + "); a power cut may lose the progress since the last wait");
  }
  std::string UnsavedReason() const override { return _held.empty() ? std::string() : _unsavedReason; }

 private:
  void Close() {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
  }

  void Exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    Throw(rc, message);
  }

  // Checks the file before changing anything in it, so a file that is not ours is moved aside as it was.
  void Prepare() {
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000);
    _cacheReads = !sqlite3_db_readonly(_db, "main");
    if (_cacheReads) Exec("PRAGMA locking_mode=EXCLUSIVE");  // held from the first read on
    CheckIntegrity();  // the first read: a file that is not a database fails here
    int tables = 0;
    bool hasProgress = false;
    {
      Statement list(_db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
      int rc;
      while ((rc = sqlite3_step(list.Get())) == SQLITE_ROW) {
        ++tables;
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(list.Get(), 0));
        hasProgress = hasProgress || (name && std::string_view(name) == "progress");
      }
      if (rc != SQLITE_DONE) Throw(rc, sqlite3_errmsg(_db));
    }
    if (tables > 0 && !hasProgress) throw NotAStore("a database of other tables, without a progress table");
    if (hasProgress) PrepareStatements();  // a progress table of another shape fails here

    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL still makes every committed set survive a killed process; only a lost power
    // supply may drop the last sets. FULL would sync the disk at each set, and a burst of twelve clone
    // payments in one frame would then stall the frame for tens of milliseconds.
    Exec("PRAGMA synchronous=NORMAL");
    if (!hasProgress) {
      Exec("CREATE TABLE progress ("
           " key TEXT PRIMARY KEY NOT NULL,"
           " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
           " value NOT NULL) WITHOUT ROWID");
      PrepareStatements();
    }
  }

  void PrepareStatements() {
    _get = Statement(_db, "SELECT kind, value FROM progress WHERE key = ?1");
    _set = Statement(_db,
                     "INSERT INTO progress (key, kind, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  }

  void CheckIntegrity() {
    Statement check(_db, "PRAGMA quick_check");
    int rc = sqlite3_step(check.Get());
    if (rc != SQLITE_ROW) Throw(rc, sqlite3_errmsg(_db));
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    std::string first = text ? text : "";
    if (first != "ok") throw NotAStore("integrity check: " + first);
  }

  // What the file holds for `key` (nothing for a missing key), from the read cache when it serves.
  std::optional<StoredValue> Stored(std::string_view key) {
    if (!_cacheReads) return Read(key);
    auto it = _cache.find(key);
    if (it == _cache.end()) it = _cache.emplace(std::string(key), Read(key)).first;
    return it->second;
  }

  std::optional<StoredValue> Read(std::string_view key) {
    sqlite3_stmt* s = _get.Get();
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      auto storedKind = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const std::string_view kind = storedKind ? storedKind : "";
      if (kind == kFloatKind) return StoredValue{true, 0, static_cast<float>(sqlite3_column_double(s, 1))};
      if (kind == kIntKind) return StoredValue{false, sqlite3_column_int(s, 1), 0};
      return std::nullopt;
    }
    if (rc != SQLITE_DONE) Fail("read", key, rc);
    return std::nullopt;
  }

  const StoredValue* Held(std::string_view key) const {
    auto it = _held.find(key);
    return it == _held.end() ? nullptr : &it->second;
  }

  // Writes the value, with every held one; what the file does not take is held.
  void Put(std::string_view key, const StoredValue& value) {
    const bool holding = !_held.empty();
    _held.insert_or_assign(std::string(key), value);
    // Held or written, it is what reads of the key see from now on.
    if (_cacheReads) _cache.insert_or_assign(std::string(key), value);
    const int rc = WriteHeld();
    if (rc == SQLITE_OK || holding || std::exchange(_reportedUnsaved, true)) return;
    Log::Warning("progress store '" + _path + "': cannot write key '" + std::string(key) + "': " + _unsavedReason +
                 " (code " + std::to_string(rc) + "); play goes on, and progress is kept in memory until the file takes it");
  }

  // All held values in one transaction: the file takes all of them or none.
  int WriteHeld() {
    int rc = SQLITE_OK;
    if (_held.size() == 1) {
      // Outside an explicit transaction the statement is its own transaction: committed when step returns.
      if ((rc = Upsert(_held.begin()->first, _held.begin()->second)) == SQLITE_DONE) rc = SQLITE_OK;
    } else {
      rc = Run("BEGIN IMMEDIATE");
      for (auto it = _held.begin(); rc == SQLITE_OK && it != _held.end(); ++it)
        if ((rc = Upsert(it->first, it->second)) == SQLITE_DONE) rc = SQLITE_OK;
      if (rc == SQLITE_OK) rc = Run("COMMIT");
    }
    if (rc == SQLITE_OK) {
      _held.clear();
      return rc;
    }
    _unsavedReason = sqlite3_errmsg(_db);
    if (!sqlite3_get_autocommit(_db)) Run("ROLLBACK");
    return rc;
  }

  int Upsert(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* s = _set.Get();
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, value.isFloat ? kFloatKind : kIntKind, -1, SQLITE_STATIC);
    // float -> double is exact, so the value reads back bit for bit.
    if (value.isFloat) sqlite3_bind_double(s, 3, double(value.floatValue));
    else sqlite3_bind_int(s, 3, value.intValue);
    return sqlite3_step(s);
  }

  int Run(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }

  [[noreturn]] void Fail(const char* what, std::string_view key, int rc) {
    throw std::runtime_error("progress store '" + _path + "': cannot " + what + " key '" + std::string(key) +
                             "': " + sqlite3_errmsg(_db) + " (code " + std::to_string(rc) + ")");
  }

  std::string _path;
  std::set<std::string, std::less<>> _reportedDamage;  // keys whose non-finite value was reported
  std::map<std::string, StoredValue, std::less<>> _held;  // set, not yet in the file
  std::map<std::string, std::optional<StoredValue>, std::less<>> _cache;  // the read cache; nothing: a missing key
  bool _cacheReads = false;                               // while the store holds the file's lock
  std::string _unsavedReason;                             // SQLite's message at the last failed write
  bool _reportedUnsaved = false;
  bool _reportedSyncFailure = false;
  sqlite3* _db = nullptr;
  Statement _get;
  Statement _set;
};

std::string Timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// Renames the damaged file (and its log and index files, which must not be replayed into the fresh
// store) to "<path>.damaged-<time>[-n]". Returns the new name of the main file. A log whose main file
// is missing goes aside alone.
std::string MoveAside(const std::string& path) {
  std::string base = path + ".damaged-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n)
    target = base + "-" + std::to_string(n);
  if (fs::exists(path, ec)) fs::rename(path, target, ec);
  if (ec)
    throw std::runtime_error("progress store '" + path + "' is not readable and cannot be moved aside to '" + target +
                             "': " + ec.message());
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec)
      throw std::runtime_error("progress store '" + path + "': cannot move '" + path + suffix + "' aside: " +
                               ec.message());
  }
  return target;
}

// Looks at the file before SQLite does: SQLite deletes the log beside a file it cannot read when it
// closes it, and that log must go aside with the file. Empty: an empty file is a fresh database,
// unless a log lies beside it; the log then holds every set, and SQLite would drop it.
std::string HeaderProblem(const std::string& path) {
  std::error_code ec;
  const bool mainEmpty = !fs::exists(path, ec) || (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0);
  if (mainEmpty && fs::exists(path + "-wal", ec)) return "a log without its database";
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return {};
  if (in.gcount() < std::streamsize(sizeof header) || std::memcmp(header, "SQLite format 3", sizeof header) != 0)
    return "not an SQLite database";
  return {};
}

// The bytes of the file at `path`, or nothing when there is no such file.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts the file at `path` back as ReadFile found it: removed if it was not there.
void RestoreFile(const std::string& path, const std::optional<std::string>& bytes) {
  std::error_code ec;
  if (!bytes) {
    fs::remove(path, ec);
    return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path) {
  if (path.empty()) throw std::invalid_argument("progress store: empty file path");
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) throw std::runtime_error("progress store '" + path + "': cannot create '" + parent.string() + "': " + ec.message());
  }
  std::string problem = HeaderProblem(path);
  if (problem.empty()) {
    // Opening may create the log and builds the log's index file; a file that fails its checks goes
    // aside with its log and index as they were (a log that was there is left untouched by the open).
    const bool logBefore = fs::exists(path + "-wal", ec);
    const std::optional<std::string> indexBefore = ReadFile(path + "-shm");
    try {
      return std::make_unique<SqliteStore>(path);
    } catch (const NotAStore& e) {
      problem = e.what();
      if (!logBefore) fs::remove(path + "-wal", ec);
      RestoreFile(path + "-shm", indexBefore);
    }
  }
  const bool mainThere = fs::exists(path, ec);
  std::string aside = MoveAside(path);
  Log::Warning("progress store '" + path + "' is not a readable store (" + problem + "); moved " +
               (mainThere ? "it to '" + aside : "its log to '" + aside + "-wal") + "' and started a fresh store");
  try {
    return std::make_unique<SqliteStore>(path);
  } catch (const NotAStore& e) {
    throw std::runtime_error("progress store '" + path + "': a fresh store cannot be created: " + e.what());
  }
}

std::unique_ptr<KeyValueStore> OpenMemoryStore() { return std::make_unique<SqliteStore>(":memory:"); }

std::string DefaultStorePath() {
  // Relative values of XDG_DATA_HOME are invalid by the XDG rules and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "mowball" / "progress.db").string();
  const char* home = std::getenv("HOME");
  if (!home || !home[0])
    throw std::runtime_error("no place for the progress store: neither XDG_DATA_HOME nor HOME is set");
  return (fs::path(home) / ".local" / "share" / "mowball" / "progress.db").string();
}

}  // namespace engine
