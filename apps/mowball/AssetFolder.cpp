/*
 * Finds the assets folder by probing a fixed list of places and taking the first that holds
 * build.json.
 */
#include "AssetFolder.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace mowball {

std::string FindAssetFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // If the link cannot be read, ec is set and only the source tree's folder is tried.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> candidates;
  if (!ec) {
    fs::path dir = exe.parent_path();
    candidates = {dir / "../../assets", dir / "../assets", dir / "assets", dir / "../../../assets"};
  }
  candidates.push_back(fs::path(MOWBALL_SOURCE_DIR) / "assets");
  for (auto& c : candidates)
    if (fs::is_regular_file(c / "build.json", ec)) return fs::weakly_canonical(c).string();
  throw std::runtime_error("cannot find the assets folder (assets/build.json) beside the executable");
}

}  // namespace mowball
