// Power cuts. A file system shim under SQLite keeps, for each file, a "disk" image that only a sync
// moves forward; what was written since a file's last sync is lost at a cut, or lands in part (some
// writes whole, some cut short), as a disk may leave it. A run of play (clone payments, lava, purchases,
// level ends, a restart of the game) is cut at random points; the store then reopens what the disk
// held. Every cut must give a store that opens as it is, whose values are those of one moment of the
// run (all keys of one same moment), no earlier than the last sync.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// --- The disk ---

struct PendingWrite {
  sqlite3_int64 offset;
  std::string bytes;  // empty with `truncate` set: a truncation to `offset`
  bool truncate = false;
};

struct DiskFile {
  std::optional<std::string> durable;  // what a cut keeps; nothing: the file is not on the disk
  std::vector<PendingWrite> pending;   // written since the last sync, in order
};

// Counts writes and syncs; at the cut it takes the disk's image and fails every later change.
struct Disk {
  std::map<std::string, DiskFile> files;
  long changesBeforeCut = -1;  // < 0: never cut
  long changes = 0;
  bool cut = false;
  std::map<std::string, std::optional<std::string>> imageAtCut;
  std::mt19937 tear{1};
  std::function<void()> onSync;  // after every sync that reached the disk

  // False once the power is off. The change that meets the cut does not happen.
  bool Change() {
    if (cut) return false;
    if (changesBeforeCut >= 0 && changes >= changesBeforeCut) {
      cut = true;
      for (auto& [path, f] : files) imageAtCut[path] = Torn(f);
      return false;
    }
    ++changes;
    return true;
  }

  // The durable image with each pending write landed whole, in part (a prefix of whole sectors) or
  // not at all.
  std::optional<std::string> Torn(const DiskFile& f) {
    std::optional<std::string> image = f.durable;
    for (const PendingWrite& w : f.pending) {
      const unsigned roll = tear() % 4;
      if (roll == 0) continue;
      if (!image) image.emplace();
      if (w.truncate) {
        image->resize(std::size_t(w.offset));
        continue;
      }
      std::size_t n = w.bytes.size();
      if (roll == 1) n = std::min(n, std::size_t(512) * (tear() % (n / 512 + 1)));
      if (image->size() < std::size_t(w.offset) + n) image->resize(std::size_t(w.offset) + n);
      std::memcpy(image->data() + w.offset, w.bytes.data(), n);
    }
    return image;
  }
};

// --- The shim: SQLite's own file system underneath, every write and sync noted on the disk ---

// What the shim's file system carries (its pAppData): the disk and the file system underneath.
struct ShimContext {
  Disk* disk;
  sqlite3_vfs* real;
};

struct ShimFile {
  sqlite3_file base;
  Disk* disk;
  std::string* path;
  sqlite3_file* real;
};

ShimContext& Context(sqlite3_vfs* vfs) { return *static_cast<ShimContext*>(vfs->pAppData); }
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
Disk& DiskOf(sqlite3_file* f) { return *reinterpret_cast<ShimFile*>(f)->disk; }
DiskFile& Tracked(sqlite3_file* f) { return DiskOf(f).files[*reinterpret_cast<ShimFile*>(f)->path]; }

std::string ReadAll(sqlite3_file* real) {
  sqlite3_int64 size = 0;
  real->pMethods->xFileSize(real, &size);
  std::string bytes(std::size_t(size), '\0');
  if (size > 0) real->pMethods->xRead(real, bytes.data(), int(size), 0);
  return bytes;
}

int ShimClose(sqlite3_file* f) {
  auto* s = reinterpret_cast<ShimFile*>(f);
  int rc = s->real->pMethods->xClose(s->real);
  delete s->path;
  return rc;
}
int ShimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int ShimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (!DiskOf(f).Change()) return SQLITE_IOERR_WRITE;
  Tracked(f).pending.push_back({offset, std::string(static_cast<const char*>(buf), std::size_t(amount))});
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (!DiskOf(f).Change()) return SQLITE_IOERR_TRUNCATE;
  Tracked(f).pending.push_back({size, {}, true});
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int ShimSync(sqlite3_file* f, int flags) {
  // The modelled disk is the one that counts: the real file need not wait for its disk.
  (void)flags;
  if (!DiskOf(f).Change()) return SQLITE_IOERR_FSYNC;
  DiskFile& d = Tracked(f);
  d.durable = ReadAll(Real(f));
  d.pending.clear();
  if (DiskOf(f).onSync) DiskOf(f).onSync();
  return SQLITE_OK;
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int ShimLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int ShimCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int ShimFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The shared-memory index is rebuilt after a cut; it passes through untouched.
int ShimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShimShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShimShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped reads: every read goes through xRead.
int ShimFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int ShimUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kShimMethods = {
    3,           ShimClose,      ShimRead,   ShimWrite,      ShimTruncate, ShimSync,
    ShimFileSize, ShimLock,      ShimUnlock, ShimCheckReservedLock, ShimFileControl, ShimSectorSize,
    ShimDeviceCharacteristics, ShimShmMap, ShimShmLock, ShimShmBarrier, ShimShmUnmap, ShimFetch, ShimUnfetch};

int ShimOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  const ShimContext& context = Context(vfs);
  auto* s = reinterpret_cast<ShimFile*>(f);
  s->base.pMethods = nullptr;
  s->real = reinterpret_cast<sqlite3_file*>(s + 1);
  int rc = context.real->xOpen(context.real, name, s->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  s->disk = context.disk;
  s->path = new std::string(name ? name : "");
  // A file already there when first seen is on the disk as it is; a new one is not until synced.
  if (!s->disk->files.count(*s->path)) {
    DiskFile& d = s->disk->files[*s->path];
    sqlite3_int64 size = 0;
    s->real->pMethods->xFileSize(s->real, &size);
    if (size > 0) d.durable = ReadAll(s->real);
  }
  s->base.pMethods = &kShimMethods;
  return SQLITE_OK;
}
int ShimDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  const ShimContext& context = Context(vfs);
  if (!context.disk->Change()) return SQLITE_IOERR_DELETE;
  int rc = context.real->xDelete(context.real, name, syncDir);
  if (rc == SQLITE_OK) context.disk->files[name] = DiskFile{};
  return rc;
}

// Installs the shim as SQLite's default file system for the life of the object.
class ShimInstalled {
 public:
  explicit ShimInstalled(Disk& disk) : _context{&disk, sqlite3_vfs_find(nullptr)} {
    _vfs = *_context.real;
    _vfs.zName = "powercut";
    _vfs.pAppData = &_context;
    _vfs.szOsFile = int(sizeof(ShimFile)) + _context.real->szOsFile;
    _vfs.pNext = nullptr;
    _vfs.xOpen = ShimOpen;
    _vfs.xDelete = ShimDelete;
    sqlite3_vfs_register(&_vfs, 1);
  }
  ~ShimInstalled() {
    sqlite3_vfs_unregister(&_vfs);
    sqlite3_vfs_register(_context.real, 1);
  }

 private:
  ShimContext _context;
  sqlite3_vfs _vfs;
};

// --- The play ---

// One step of play: a set of a key (int or float), a sync, or the game closing and starting again.
struct Step {
  enum Kind { SetInt, SetFloat, Sync, Restart } kind;
  std::string key;
  double value = 0;
};

// A campaign by the game's own rules: each level pays its clones (income each) and now and then a
// lava award; the level's end syncs; the next level's shop buys what the money affords (level, money,
// reward, then a sync); the tutorial is dismissed once; the game is closed and started again midway.
std::vector<Step> Campaign(int levels) {
  std::vector<Step> steps;
  std::mt19937 rng(7);
  float money = 0, income = 0.1f;
  int incomeLevel = 0, cloneLevel = 0, clones = 5;
  const float incomePrices[] = {2, 20, 40, 80};
  const float clonePrices[] = {2, 20, 40, 80, 160, 320, 640, 1280};
  for (int level = 0; level < levels; ++level) {
    for (bool bought = true; bought;) {
      bought = false;
      if (incomeLevel + 1 < 4 && money >= incomePrices[incomeLevel]) {
        steps.push_back({Step::SetInt, "incomeUpgradePrice", double(incomeLevel + 1)});
        steps.push_back({Step::SetFloat, "playerMoney", double(money -= incomePrices[incomeLevel++])});
        steps.push_back({Step::SetFloat, "moneyDelta", double(income += 0.1f)});
        steps.push_back({Step::Sync, {}, 0});
        bought = true;
      }
      if (cloneLevel + 1 < 8 && money >= clonePrices[cloneLevel]) {
        steps.push_back({Step::SetInt, "ballUpgradePrice", double(cloneLevel + 1)});
        steps.push_back({Step::SetFloat, "playerMoney", double(money -= clonePrices[cloneLevel++])});
        steps.push_back({Step::SetInt, "cloneDelta", double(++clones)});
        steps.push_back({Step::Sync, {}, 0});
        bought = true;
      }
    }
    if (level == 0) steps.push_back({Step::SetInt, "tutorial", 1});
    const int cloners = 2 + int(rng() % 3);
    for (int c = 0; c < cloners; ++c) {
      for (int i = 0; i < clones; ++i) steps.push_back({Step::SetFloat, "playerMoney", double(money += income)});
      if (rng() % 3 == 0) steps.push_back({Step::SetFloat, "playerMoney", double(money += 5)});
    }
    steps.push_back({Step::Sync, {}, 0});
    if (level == levels / 2) steps.push_back({Step::Restart, {}, 0});
  }
  return steps;
}

using Values = std::map<std::string, double>;  // key -> value; a key never set is absent

// What the store holds after the first `n` steps.
Values StateAfter(const std::vector<Step>& steps, std::size_t n) {
  Values v;
  for (std::size_t i = 0; i < n; ++i)
    if (steps[i].kind == Step::SetInt || steps[i].kind == Step::SetFloat) v[steps[i].key] = steps[i].value;
  return v;
}

const char* const kKeys[] = {"playerMoney", "moneyDelta", "incomeUpgradePrice", "ballUpgradePrice", "cloneDelta", "tutorial"};

Values Read(KeyValueStore& store) {
  Values v;
  for (const char* key : kKeys) {
    const bool isFloat = std::string_view(key) == "playerMoney" || std::string_view(key) == "moneyDelta";
    const double value = isFloat ? double(store.GetFloat(key, -12345.0f)) : double(store.GetInt(key, -12345));
    if (value != -12345) v[key] = value;
  }
  return v;
}

struct CutResult {
  std::size_t durable = 0;  // steps completed before the last sync that reached the disk
  std::size_t attempted = 0;  // steps begun before the cut
  std::size_t completed = 0;  // steps finished before the cut
  std::optional<std::size_t> kept;  // the moment whose values the reopened store holds
  std::vector<std::string> problems;
};

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The disk that counts is the model; the files under it may as well live in memory.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "mowball-powercut-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays `steps` on a fresh store with the power cut after `changes` writes and syncs (never when
  // negative), then opens what the disk kept.
  CutResult PlayAndCut(const std::vector<Step>& steps, long changes, unsigned tearSeed, bool withSyncs,
                       long* changesInRun = nullptr) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "progress.db").string();
    CutResult result;
    Disk disk;
    disk.changesBeforeCut = changes;
    disk.tear.seed(tearSeed);
    std::size_t& completed = result.completed;
    disk.onSync = [&] { result.durable = completed; };
    {
      ShimInstalled shim(disk);
      // A store that loses its disk warns of what it cannot write: kept off the test's output.
      LogCapture lost;
      Log::SetEchoToStderr(false);
      struct EchoAgain {
        ~EchoAgain() { Log::SetEchoToStderr(true); }
      } echoAgain;
      try {
        auto store = OpenFileStore(path);
        for (const Step& s : steps) {
          if (disk.cut) break;  // the power is off: the game stops with its last step unfinished
          ++result.attempted;
          switch (s.kind) {
            case Step::SetInt: store->SetInt(s.key, int(s.value)); break;
            case Step::SetFloat: store->SetFloat(s.key, float(s.value)); break;
            case Step::Sync:
              if (withSyncs) store->Sync();
              break;
            case Step::Restart:
              store.reset();
              store = OpenFileStore(path);
              break;
          }
          if (!disk.cut) ++completed;
        }
        store.reset();
      } catch (const std::exception&) {
        // the power went off while the store opened
      }
      if (!disk.cut) {
        for (auto& [p, f] : disk.files) disk.imageAtCut[p] = f.durable;
        result.durable = completed;
      }
      if (changesInRun) *changesInRun = disk.changes;
    }
    // The machine starts again with what the disk holds; the shared-memory index is gone.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (auto& [p, image] : disk.imageAtCut)
      if (image) std::ofstream(p, std::ios::binary) << *image;

    LogCapture log;
    std::unique_ptr<KeyValueStore> store;
    try {
      store = OpenFileStore(path);
    } catch (const std::exception& e) {
      result.problems.push_back(std::string("the store does not open: ") + e.what());
      return result;
    }
    for (const std::string& line : log.Lines()) result.problems.push_back("opening logged: " + line);
    const Values found = Read(*store);
    // The latest such moment: a sync step changes no value, so the moments before and after it match alike.
    for (std::size_t n = std::min(result.attempted, steps.size()) + 1; n-- > result.durable;)
      if (StateAfter(steps, n) == found) {
        result.kept = n;
        break;
      }
    if (!result.kept) result.problems.push_back("the values are of no moment between the last sync and the cut");
    return result;
  }

  fs::path dir;
};

TEST_F(PowerCut, EveryCutOpensWithTheValuesOfOneMomentNoEarlierThanTheLastSync) {
  const std::vector<Step> steps = Campaign(12);
  long changes = 0;
  const CutResult whole = PlayAndCut(steps, -1, 0, true, &changes);
  ASSERT_TRUE(whole.problems.empty()) << whole.problems.front();
  ASSERT_EQ(whole.kept, steps.size()) << "a run without a cut keeps everything";
  ASSERT_GT(changes, 300);

  // Where a sync step lies: a cut after it must keep at least the moment after it.
  std::vector<std::size_t> syncs;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].kind == Step::Sync || steps[i].kind == Step::Restart) syncs.push_back(i + 1);

  std::mt19937 rng(2027);
  const int cuts = 2000;
  int keptAll = 0, lostSome = 0;
  std::size_t mostLost = 0;
  double mostMoneyLost = 0;
  for (int cut = 0; cut < cuts; ++cut) {
    const long at = long(rng() % std::uint32_t(changes));
    const CutResult r = PlayAndCut(steps, at, rng(), true);
    ASSERT_TRUE(r.problems.empty()) << "cut after " << at << " of " << changes << " writes and syncs: " << r.problems.front();
    // Every sync step finished before the cut is on the disk.
    std::size_t lastSync = 0;
    for (std::size_t s : syncs)
      if (s <= r.completed) lastSync = s;
    ASSERT_GE(*r.kept, lastSync) << "cut after " << at << ": a synced purchase or level end was lost";
    const std::size_t lost = r.completed > *r.kept ? r.completed - *r.kept : 0;
    (lost == 0 ? keptAll : lostSome)++;
    mostLost = std::max(mostLost, lost);
    mostMoneyLost = std::max(mostMoneyLost, StateAfter(steps, r.completed)["playerMoney"] - StateAfter(steps, *r.kept)["playerMoney"]);
  }
  std::printf("power cuts: %d, every one opened with the values of one moment no earlier than the last sync; "
              "%d kept every finished step, %d lost some, at most %zu steps (%.1f money)\n",
              cuts, keptAll, lostSome, mostLost, mostMoneyLost);
}

// Without the game's syncs the store waits for the disk only when it folds its log (about every
// thousand sets) or closes: a cut then loses levels of money and purchases, yet still opens with the
// values of one moment.
TEST_F(PowerCut, WithoutSyncsACutLosesEverythingSinceTheLastFold) {
  const std::vector<Step> steps = Campaign(12);
  long changes = 0;
  PlayAndCut(steps, -1, 0, false, &changes);
  std::mt19937 rng(31);
  std::size_t mostLost = 0;
  for (int cut = 0; cut < 300; ++cut) {
    const CutResult r = PlayAndCut(steps, long(rng() % std::uint32_t(changes)), rng(), false);
    ASSERT_TRUE(r.problems.empty()) << r.problems.front();
    mostLost = std::max(mostLost, r.completed > *r.kept ? r.completed - *r.kept : 0);
  }
  std::printf("without syncs: at most %zu of %zu steps lost at a cut\n", mostLost, steps.size());
  EXPECT_GT(mostLost, steps.size() / 4) << "the run should show what the syncs are for";
}

}  // namespace
}  // namespace engine
