// The store opening a damaged file: the input is the bytes of a store's file, optionally followed by
// the bytes of its write-ahead log (the log starts at the first log header in the input). The store
// is opened, read, written and opened again, as the game does at its next start.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/store/KeyValueStore.h"

namespace {

// Where the log begins: its header's magic number, big-endian, 0x377f0682 or 0x377f0683.
std::size_t LogStart(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (byte(i) == 0x37 && byte(i + 1) == 0x7f && byte(i + 2) == 0x06 && (byte(i + 3) & 0xfe) == 0x82) return i;
  return std::string_view::npos;
}

void Play(engine::KeyValueStore& store) {
  const float money = store.GetFloat("playerMoney", 0);
  const int level = store.GetInt("incomeUpgradePrice", 0);
  (void)store.GetFloat("moneyDelta", 0.1f);
  (void)store.GetInt("ballUpgradePrice", 0);
  (void)store.GetInt("cloneDelta", 5);
  (void)store.GetInt("tutorial", 0);
  (void)store.GetInt("lastScene", 1);
  store.SetFloat("playerMoney", money + 0.5f);
  store.SetInt("incomeUpgradePrice", level + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string dir = fuzz::ScratchDir() + "/store";
  fs::remove_all(dir);
  const std::string path = dir + "/progress.db";
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::size_t log = LogStart(bytes);
  fuzz::WriteFile(path, bytes.substr(0, log));
  if (log != std::string_view::npos) fuzz::WriteFile(path + "-wal", bytes.substr(log));

  for (int run = 0; run < 2; ++run) {
    auto store = engine::OpenFileStore(path);
    Play(*store);
  }
  return 0;
}
