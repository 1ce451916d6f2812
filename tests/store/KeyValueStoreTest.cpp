#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mowball-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = (dir / "progress.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path dir;
  std::string path;
};

// The same rules hold for the file store and the in-memory store.
class StoreRules : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      std::string pattern = (fs::temp_directory_path() / "mowball-store-XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = pattern;
      store = OpenFileStore((dir / "progress.db").string());
    } else {
      store = OpenMemoryStore();
    }
  }
  void TearDown() override {
    store.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<KeyValueStore> store;
};

TEST_P(StoreRules, MissingKeysReadAsTheCallersDefault) {
  EXPECT_EQ(store->GetInt("cloneDelta", 5), 5);
  EXPECT_EQ(store->GetInt("cloneDelta", -7), -7);
  EXPECT_FLOAT_EQ(store->GetFloat("moneyDelta", 0.1f), 0.1f);
  EXPECT_FLOAT_EQ(store->GetFloat("playerMoney", 0), 0);
  store->SetFloat("moneyDelta", 0.2f);  // a key read while missing reads its first set at once
  EXPECT_EQ(store->GetFloat("moneyDelta", 0.1f), 0.2f);
}

TEST_P(StoreRules, ValuesReadBackExactlyAndOverwrite) {
  store->SetInt("ballUpgradePrice", 7);
  store->SetInt("negative", -2147483647 - 1);
  store->SetFloat("playerMoney", 5.0f);
  store->SetFloat("moneyDelta", 0.1f + 0.1f);
  store->SetFloat("tiny", 1e-38f);
  EXPECT_EQ(store->GetInt("ballUpgradePrice", 0), 7);
  EXPECT_EQ(store->GetInt("negative", 0), -2147483647 - 1);
  EXPECT_EQ(store->GetFloat("playerMoney", 0), 5.0f);
  EXPECT_EQ(store->GetFloat("moneyDelta", 0), 0.1f + 0.1f);  // bit for bit, not just close
  EXPECT_EQ(store->GetFloat("tiny", 0), 1e-38f);

  store->SetInt("ballUpgradePrice", 8);
  EXPECT_EQ(store->GetInt("ballUpgradePrice", 0), 8);
  // Keys are exact strings: case and embedded spaces matter.
  EXPECT_EQ(store->GetInt("BallUpgradePrice", -1), -1);
  store->SetInt("a key", 1);
  EXPECT_EQ(store->GetInt("a key", 0), 1);
  EXPECT_EQ(store->GetInt("akey", 0), 0);
}

TEST_P(StoreRules, AKeyHoldsOneTypeAndTheLastSetDecidesIt) {
  store->SetFloat("playerMoney", 5.0f);
  EXPECT_EQ(store->GetInt("playerMoney", 42), 42);  // read as the other type: the default
  EXPECT_EQ(store->GetFloat("playerMoney", 0), 5.0f);

  store->SetInt("playerMoney", 3);  // set as the other type: replaces value and type
  EXPECT_EQ(store->GetInt("playerMoney", 0), 3);
  EXPECT_EQ(store->GetFloat("playerMoney", -1.5f), -1.5f);

  store->SetFloat("playerMoney", 2.5f);
  EXPECT_EQ(store->GetFloat("playerMoney", 0), 2.5f);
  EXPECT_EQ(store->GetInt("playerMoney", 9), 9);
}

// Only finite floats are stored: NaN and the infinities are refused, naming the key, and the value
// stays as it was.
TEST_P(StoreRules, ANonFiniteFloatIsRefusedAndChangesNothing) {
  store->SetFloat("playerMoney", 2.5f);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    try {
      store->SetFloat("playerMoney", bad);
      ADD_FAILURE() << "expected the set to be refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("'playerMoney'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->GetFloat("playerMoney", 0), 2.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreRules, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(MemoryStore, EachStoreIsSeparateAndTheEngineHoldsOne) {
  auto a = OpenMemoryStore();
  auto b = OpenMemoryStore();
  a->SetInt("tutorial", 1);
  EXPECT_EQ(b->GetInt("tutorial", 0), 0);

  Engine engine;
  EXPECT_THROW(engine.GetStore(), std::logic_error);
  engine.SetStore(std::move(a));
  engine.GetStore().SetFloat("playerMoney", engine.GetStore().GetFloat("playerMoney", 0) + 5);
  EXPECT_EQ(engine.GetStore().GetFloat("playerMoney", 0), 5.0f);
  EXPECT_EQ(engine.GetStore().GetInt("tutorial", 0), 1);
}

TEST_F(StoreFileTest, ValuesPersistAcrossReopenAndParentDirectoriesAreCreated) {
  std::string nested = (dir / "a" / "b" / "progress.db").string();
  {
    auto store = OpenFileStore(nested);
    store->SetFloat("playerMoney", 12.75f);
    store->SetInt("incomeUpgradePrice", 2);
    store->SetInt("tutorial", 1);
    store->SetFloat("moneyDelta", 0.3f);
    store->SetInt("tutorial", 0);
  }
  auto store = OpenFileStore(nested);
  EXPECT_EQ(store->GetFloat("playerMoney", 0), 12.75f);
  EXPECT_EQ(store->GetInt("incomeUpgradePrice", 0), 2);
  EXPECT_EQ(store->GetInt("tutorial", 1), 0);
  EXPECT_EQ(store->GetFloat("moneyDelta", 0.1f), 0.3f);
}

// One file, one game: while a store holds the file, a second one (here, or in another process) is
// refused with a message naming the file, and nothing in the file is touched or moved.
TEST_F(StoreFileTest, AStoreFileThatAnOpenStoreHoldsIsRefusedUntilItCloses) {
  auto expectRefused = [&] {
    LogCapture log;
    try {
      OpenFileStore(path);
      ADD_FAILURE() << "expected the second open to be refused";
    } catch (const StoreInUse& e) {
      EXPECT_NE(std::string(e.what()).find("'" + path + "' is in use"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.Lines().empty());
  };
  {
    auto first = OpenFileStore(path);  // a fresh file: held from its creation on
    first->SetFloat("playerMoney", 6.5f);
    expectRefused();
    first->SetFloat("playerMoney", 7.0f);  // the holder plays on
  }
  {
    auto reopened = OpenFileStore(path);  // an existing file: held from the first read on
    EXPECT_EQ(reopened->GetFloat("playerMoney", 0), 7.0f);
    expectRefused();
  }

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = OpenFileStore(path);
    store->GetInt("x", 0);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(2);
    _exit(read(done[0], &c, 1) == 1 ? 0 : 3);  // holds the file until the parent is done
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  expectRefused();
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_EQ(OpenFileStore(path)->GetFloat("playerMoney", 0), 7.0f);  // the other process's lock went with it
  for (auto& name : FilesInDir()) EXPECT_FALSE(name.find("damaged") != std::string::npos) << name;
}

// While it lives, no file may grow past `bytes`: a write there fails as on a full disk (the system
// refuses it; SIGXFSZ is ignored so the refusal is an error, not a kill).
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_saved);
    _savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = _saved;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &_saved);
    signal(SIGXFSZ, _savedHandler);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit _saved{};
  sighandler_t _savedHandler;
};

// Rooms the file is left past its log as it is: none (nothing more fits) or part of a set.
const rlim_t kRooms[] = {0, 2000};

// A set the file does not take does not stop play: the value is held, reads see it (its type rule
// included), one warning names the key and SQLite's reason, and the store says why values wait.
TEST_F(StoreFileTest, SetsTheFileRefusesAreHeldAndReadBack) {
  for (rlim_t room : kRooms) {
    SCOPED_TRACE("room " + std::to_string(room));
    auto store = OpenFileStore((dir / ("room" + std::to_string(room) + ".db")).string());
    store->SetFloat("playerMoney", 1.5f);
    EXPECT_EQ(store->UnsavedReason(), "");
    LogCapture log;
    FileSizeCap cap(fs::file_size(dir / ("room" + std::to_string(room) + ".db-wal")) + room);
    store->SetFloat("playerMoney", 6.5f);
    store->SetInt("cloneDelta", 6);
    store->SetFloat("playerMoney", 7.0f);
    EXPECT_EQ(store->GetFloat("playerMoney", 0), 7.0f);
    EXPECT_EQ(store->GetInt("playerMoney", -1), -1);
    EXPECT_EQ(store->GetInt("cloneDelta", 5), 6);
    EXPECT_NE(store->UnsavedReason(), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("': cannot write key 'playerMoney': " + store->UnsavedReason()), std::string::npos)
        << log.Lines()[0];
  }
}

// Money 1.5 is written, then the file stops taking sets and money 6.5 and 6 clones are held. What the
// file holds at the next open, by how the play ends: held values land with the next set the file takes
// (in the same transaction: a process killed after it has them), or when the store closes; a file that
// takes nothing more keeps what it had, opens clean, and the close names what it could not write.
TEST_F(StoreFileTest, HeldValuesLandWithTheNextSetTheFileTakesOrAtClose) {
  enum class Ending { SetThenKilled, Closed, ClosedUnderTheCap };
  struct Case {
    const char* name;
    Ending ending;
    float money;
    int clones;
  };
  const Case cases[] = {
      {"a set once the file takes sets again, then killed", Ending::SetThenKilled, 6.5f, 6},
      {"closed once the file takes sets again", Ending::Closed, 6.5f, 6},
      {"closed while the file takes nothing", Ending::ClosedUnderTheCap, 1.5f, 5},
  };
  for (const Case& c : cases)
    for (rlim_t room : kRooms) {
      SCOPED_TRACE(std::string(c.name) + ", room " + std::to_string(room));
      fs::remove_all(dir);
      fs::create_directories(dir);
      LogCapture log;
      auto play = [&] {
        auto store = OpenFileStore(path);
        store->SetFloat("playerMoney", 1.5f);
        std::optional<FileSizeCap> cap(std::in_place, fs::file_size(path + "-wal") + room);
        store->SetFloat("playerMoney", 6.5f);
        store->SetInt("cloneDelta", 6);
        if (c.ending != Ending::ClosedUnderTheCap) cap.reset();
        if (c.ending == Ending::SetThenKilled) {
          store->SetInt("tutorial", 1);
          _exit(store->UnsavedReason().empty() ? 0 : 3);  // no close
        }
        store.reset();  // under the cap, if it is still there
      };
      if (c.ending == Ending::SetThenKilled) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          Log::SetEchoToStderr(false);
          play();
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      } else {
        play();
        ASSERT_EQ(log.Lines().size(), c.ending == Ending::Closed ? 1u : 2u);
        if (c.ending == Ending::ClosedUnderTheCap)
          EXPECT_NE(log.Lines()[1].find("closing without writing 'cloneDelta', 'playerMoney'"), std::string::npos)
              << log.Lines()[1];
      }
      LogCapture reopenLog;
      auto store = OpenFileStore(path);
      EXPECT_TRUE(reopenLog.Lines().empty()) << reopenLog.Lines()[0];
      EXPECT_EQ(store->GetFloat("playerMoney", 0), c.money);
      EXPECT_EQ(store->GetInt("cloneDelta", 5), c.clones);
      EXPECT_EQ(store->GetInt("tutorial", 0), c.ending == Ending::SetThenKilled ? 1 : 0);
      for (auto& name : FilesInDir()) EXPECT_FALSE(name.find("damaged") != std::string::npos) << name;
    }
}

// Each way a file can fail to be a store: it is renamed aside with its bytes intact, one warning
// names both paths, and a fresh, working store takes its place.
TEST_F(StoreFileTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  auto writeBytes = [](const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  };
  std::vector<Case> cases = {
      {"text", [&](const std::string& p) { writeBytes(p, "this is not a database, just some text\n"); }},
      // The log beside a damaged file belongs to it: it goes aside too and is never replayed.
      {"text with a log beside it",
       [&](const std::string& p) {
         writeBytes(p, "not a database");
         writeBytes(p + "-wal", "a stale log");
       }},
      {"truncated store",
       [&](const std::string& p) {
         { OpenFileStore(p)->SetInt("x", 1); }
         // Enough rows for several pages, in one transaction (a synced set each would be slow).
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db,
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                " INSERT INTO progress SELECT 'a fairly long key name ' || i, 'int', i FROM n",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
         // Fold the log into the main file, then cut the file short in the middle of its pages.
         fs::remove(p + "-wal");
         fs::remove(p + "-shm");
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       }},
      {"garbled header",
       [&](const std::string& p) {
         { OpenFileStore(p)->SetInt("x", 1); }
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(0);
         f << "SQLite formet 3";  // the magic string, one letter off
       }},
      {"another program's database",
       [&](const std::string& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       }},
      {"a progress table of another shape",
       [&](const std::string& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE progress(level INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(path);
    std::string damagedBytes;
    {
      std::ifstream in(path, std::ios::binary);
      damagedBytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    LogCapture log;
    auto store = OpenFileStore(path);
    EXPECT_EQ(store->GetInt("key1", -1), -1);
    store->SetInt("fresh", 1);
    EXPECT_EQ(store->GetInt("fresh", 0), 1);

    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find("'" + path + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("not a readable store"), std::string::npos) << line;

    std::vector<std::string> aside;
    for (auto& name : FilesInDir())
      if (name.starts_with("progress.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
        aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
    EXPECT_EQ(fs::exists(dir / (aside[0] + "-wal")), std::string(c.name) == "text with a log beside it");
    std::ifstream in(dir / aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, damagedBytes) << "the damaged file must be kept as it was";

    store.reset();
    EXPECT_EQ(OpenFileStore(path)->GetInt("fresh", 0), 1);
  }
}

// A log (-wal) that cannot be replayed into its main file: the store, its log and its index go aside
// exactly as they were (no open may fold the log into the file or delete it), one warning names where
// they went, and a fresh store starts.
TEST_F(StoreFileTest, ALogThatDoesNotFitItsFileGoesAsideWithItByteForByte) {
  const fs::path other = dir / "other";
  // Another store's log: rows folded into its file, then more rows only in its log, which refer to
  // pages of that other file.
  auto makeForeignLog = [&](const std::string& target, bool withIndex) {
    fs::create_directories(other);
    const std::string otherPath = (other / "progress.db").string();
    auto insertRows = [&](sqlite3* db, const char* prefix) {
      const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                              " INSERT INTO progress SELECT '" + std::string(prefix) + " ' || i, 'int', i FROM n";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    { OpenFileStore(otherPath)->SetInt("x", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(otherPath.c_str(), &db), SQLITE_OK);
    insertRows(db, "a fairly long key name");
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
    insertRows(db, "another fairly long key name");
    // Copied while the other connection is open, as a killed process leaves them.
    fs::copy_file(otherPath + "-wal", target + "-wal");
    if (withIndex) fs::copy_file(otherPath + "-shm", target + "-shm");
    sqlite3_close(db);
  };
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"another store's log beside a good store",
       [&] {
         { OpenFileStore(path)->SetInt("mine", 7); }
         makeForeignLog(path, false);
       }},
      {"another store's log and index beside a good store",
       [&] {
         { OpenFileStore(path)->SetInt("mine", 7); }
         makeForeignLog(path, true);
       }},
      {"a log beside a missing file", [&] { makeForeignLog(path, false); }},
      {"a log beside an empty file",
       [&] {
         makeForeignLog(path, false);
         std::ofstream(path, std::ios::binary);
       }},
  };
  auto bytesOf = [](const fs::path& p) -> std::optional<std::string> {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    fs::remove_all(other);
    std::map<std::string, std::optional<std::string>> before;
    for (const char* suffix : {"", "-wal", "-shm"}) before[suffix] = bytesOf(path + suffix);

    LogCapture log;
    auto store = OpenFileStore(path);
    EXPECT_EQ(store->GetInt("mine", -1), -1);
    store->SetInt("fresh", 1);
    ASSERT_EQ(log.Lines().size(), 1u);

    std::string aside;
    for (auto& name : FilesInDir())
      if (name.starts_with("progress.db.damaged-") && name.ends_with("-wal")) aside = name.substr(0, name.size() - 4);
    ASSERT_FALSE(aside.empty()) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(aside), std::string::npos) << log.Lines()[0];
    for (auto& [suffix, bytes] : before) {
      SCOPED_TRACE("file " + aside + suffix);
      EXPECT_EQ(bytesOf(dir / (aside + suffix)), bytes);
    }
  }
}

// A non-finite float in the file (written by other means) is damaged data: it reads as the caller's
// default, with one warning per key however often it is read.
TEST_F(StoreFileTest, ANonFiniteFloatInTheFileReadsAsTheDefaultWithOneWarningPerKey) {
  { OpenFileStore(path)->SetInt("x", 1); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO progress VALUES ('playerMoney', 'float', -9e999), ('moneyDelta', 'float', 9e999)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  LogCapture log;
  auto store = OpenFileStore(path);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store->GetFloat("playerMoney", 0), 0.0f);
    EXPECT_EQ(store->GetFloat("moneyDelta", 0.1f), 0.1f);
  }
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].find("'playerMoney'"), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[1].find("'moneyDelta'"), std::string::npos) << log.Lines()[1];
  store->SetFloat("playerMoney", 3.0f);  // a finite set replaces the damaged value
  EXPECT_EQ(store->GetFloat("playerMoney", 0), 3.0f);
}

// A file this process may only read is opened without the store's lock, so another program may
// write it in between: each read asks the file again instead of answering what it read before.
TEST_F(StoreFileTest, AStoreOnAFileItMayOnlyReadSeesWhatIsWrittenMeanwhile) {
  { OpenFileStore(path)->SetFloat("playerMoney", 1.5f); }
  // Only the owner writes the file; the reader runs as another user (root may write any file).
  fs::permissions(dir, fs::perms::all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const bool asRoot = geteuid() == 0;
  if (!asRoot) fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  int ready[2], written[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(written), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::SetEchoToStderr(false);
    close(ready[0]);
    close(written[1]);
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    int code = 3;
    try {
      auto store = OpenFileStore(path);
      if (store->GetFloat("playerMoney", 0) == 1.5f && store->GetInt("cloneDelta", 5) == 5) {
        char c = 1;
        code = write(ready[1], &c, 1) == 1 && read(written[0], &c, 1) == 1 ? 4 : 5;
        if (store->GetFloat("playerMoney", 0) == 2.5f && store->GetInt("cloneDelta", 5) == 6) code = 0;
      }
    } catch (...) {
      code = 6;
    }
    _exit(code);
  }
  close(ready[1]);
  char c = 0;
  if (read(ready[0], &c, 1) == 1) {
    if (!asRoot) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO progress VALUES ('playerMoney', 'float', 2.5), ('cloneDelta', 'int', 6)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    EXPECT_EQ(write(written[1], &c, 1), 1);
  }
  close(written[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reader exit " << WEXITSTATUS(status);
  for (int fd : {ready[0], written[0]}) close(fd);
}

TEST_F(StoreFileTest, AGoodStoreIsNeitherMovedNorReported) {
  { OpenFileStore(path)->SetInt("x", 1); }
  LogCapture log;
  auto store = OpenFileStore(path);
  EXPECT_EQ(store->GetInt("x", 0), 1);
  EXPECT_TRUE(log.Lines().empty());
  for (auto& name : FilesInDir()) EXPECT_FALSE(name.starts_with("progress.db.damaged")) << name;
}

// A path that cannot hold a store is an error naming the path; nothing there is moved or changed.
TEST_F(StoreFileTest, AnUnusablePathIsAClearErrorNotAMoveAside) {
  std::ofstream(dir / "plain-file") << "x";
  fs::create_directories(dir / "a-directory");
  for (std::string p : {(dir / "plain-file" / "progress.db").string(), (dir / "a-directory").string(), std::string()}) {
    SCOPED_TRACE(p);
    LogCapture log;
    try {
      OpenFileStore(p);
      ADD_FAILURE() << "expected an error";
    } catch (const std::exception& e) {
      if (!p.empty()) EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
      else EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_TRUE(fs::is_directory(dir / "a-directory"));
  EXPECT_TRUE(fs::is_regular_file(dir / "plain-file"));
  for (auto& name : FilesInDir()) EXPECT_FALSE(name.find("damaged") != std::string::npos) << name;
}

// A child process sets keys in a loop and reports each finished set through a pipe; it is killed
// in the middle. Every set it reported must be in the file afterwards.
TEST_F(StoreFileTest, SetsReportedDoneSurviveASigkill) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto store = OpenFileStore(path);
    for (int i = 0;; ++i) {
      if (i % 2 == 0) store->SetInt("int" + std::to_string(i), i);
      else store->SetFloat("float" + std::to_string(i), float(i) + 0.5f);
      store->SetInt("last", i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  close(fds[1]);
  std::vector<int> reported;
  int value;
  while (reported.size() < 150 && read(fds[0], &value, sizeof value) == sizeof value) reported.push_back(value);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(fds[0], &value, sizeof value) == sizeof value) reported.push_back(value);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died before the kill";
  ASSERT_GE(reported.size(), 150u);

  LogCapture log;
  auto store = OpenFileStore(path);
  EXPECT_TRUE(log.Lines().empty()) << "the killed store must open as it is";
  for (int i : reported) {
    if (i % 2 == 0) ASSERT_EQ(store->GetInt("int" + std::to_string(i), -1), i);
    else ASSERT_EQ(store->GetFloat("float" + std::to_string(i), -1), float(i) + 0.5f);
  }
  EXPECT_GE(store->GetInt("last", -1), reported.back());
}

TEST(DefaultStorePath, FollowsXdgDataHomeThenHome) {
  std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";

  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DefaultStorePath(), "/data/xdg/mowball/progress.db");
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/mowball/progress.db");
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/mowball/progress.db");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultStorePath(), "/home/player/.local/share/mowball/progress.db");
  unsetenv("HOME");
  EXPECT_THROW(DefaultStorePath(), std::runtime_error);

  setenv("HOME", savedHome.c_str(), 1);
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

}  // namespace
}  // namespace engine
