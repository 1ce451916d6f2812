/*
 * Gives each fuzzing process a scratch folder and builds the engines its inputs run in. The folder
 * is created on first request, and the asset copies go under it, so one process never writes into
 * another's files. Folder and copies last for the whole process, while each engine is built anew.
 */
#include "FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "engine/EngineModules.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "physics_prediction/PredictionComponents.h"

namespace fuzz {

namespace fs = std::filesystem;

// The view borrows the input's bytes and is valid only as long as they are.
std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "mowball-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("fuzz: cannot make a scratch folder");
    // The exit handler captures nothing, so it needs a static copy. Being built before the handler
    // is registered, this copy outlives it; `dir` is destroyed earlier.
    static std::string removed = pattern;
    std::atexit([] {
      // With an error code, a failed removal does not throw during exit.
      std::error_code ec;
      fs::remove_all(removed, ec);
    });
    return pattern;
  }();
  return dir;
}

std::string SourceAssets() { return std::string(MOWBALL_SOURCE_DIR) + "/assets"; }

void WriteFile(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("fuzz: cannot write " + path);
}

void CopyShippedAssets(const std::string& sub) {
  static std::set<std::string> copied;
  if (!copied.insert(sub).second) return;
  const fs::path to = fs::path(ScratchDir()) / "assets" / sub;
  fs::create_directories(to.parent_path());
  fs::copy(fs::path(SourceAssets()) / sub, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// "a\n==\nb" split at "==" gives "a\n" and "b". N separator lines give N + 1 parts, some possibly
// empty, all pointing into `text`.
std::vector<std::string_view> SplitAtLine(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0, lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t end = text.find('\n', lineStart);
    std::size_t lineEnd = end == std::string_view::npos ? text.size() : end;
    if (text.substr(lineStart, lineEnd - lineStart) == separator) {
      parts.push_back(text.substr(start, lineStart - start));
      start = end == std::string_view::npos ? text.size() : end + 1;
    }
    if (end == std::string_view::npos) break;
    lineStart = end + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Every call gets its own memory store, so saved values do not carry over between inputs.
std::unique_ptr<engine::Engine> GameEngine() {
  auto engine = engine::CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  prediction::InstallPrediction(*engine);
  engine->SetStore(engine::OpenMemoryStore());
  return engine;
}

}  // namespace fuzz
